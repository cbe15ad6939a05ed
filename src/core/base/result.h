#pragma once
// A value or the message text of a failure. Errors are values here: nothing
// that returns a Result throws across a module boundary.

#include <string>
#include <utility>
#include <variant>

namespace ostrel {

// The failure side of a Result; converts into any Result<T>.
struct Failure {
  std::string message;
};

inline Failure failure(std::string message) { return Failure{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure f) : state_(std::in_place_index<1>, std::move(f.message)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only valid when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }

  // Only valid when !ok().
  const std::string& error() const& { return std::get<1>(state_); }
  std::string&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, std::string> state_;
};

// Success or a message text.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure f) : failed_(true), message_(std::move(f.message)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const& { return message_; }
  std::string&& error() && { return std::move(message_); }

 private:
  bool failed_ = false;
  std::string message_;
};

using Status = Result<void>;

}  // namespace ostrel
