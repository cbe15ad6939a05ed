#pragma once
// A value or the message text of a failure. Errors are values here: nothing
// that returns a Result throws across a module boundary. A failure also
// carries a code for the few callers that act on the kind of failure.

#include <string>
#include <utility>
#include <variant>

namespace ostrel {

// The failure side of a Result; converts into any Result<T>.
struct Failure {
  enum class Code {
    kFailed,    // the message says why
    kNotFound,  // nothing is where the thing was looked for
    kTooLarge,  // more than the caller's limit
  };
  std::string message;
  Code code = Code::kFailed;
};

inline Failure failure(std::string message) { return Failure{std::move(message)}; }
inline Failure not_found(std::string message = {}) { return Failure{std::move(message), Failure::Code::kNotFound}; }
inline Failure too_large(std::string message = {}) { return Failure{std::move(message), Failure::Code::kTooLarge}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure f) : state_(std::in_place_index<1>, std::move(f)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only valid when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }

  // Only valid when !ok().
  const std::string& error() const& { return std::get<1>(state_).message; }
  std::string&& error() && { return std::move(std::get<1>(state_).message); }
  bool is_not_found() const { return !ok() && std::get<1>(state_).code == Failure::Code::kNotFound; }
  bool is_too_large() const { return !ok() && std::get<1>(state_).code == Failure::Code::kTooLarge; }

 private:
  std::variant<T, Failure> state_;
};

// Success or a message text.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure f) : failed_(true), failure_(std::move(f)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const& { return failure_.message; }
  std::string&& error() && { return std::move(failure_.message); }
  bool is_not_found() const { return failed_ && failure_.code == Failure::Code::kNotFound; }
  bool is_too_large() const { return failed_ && failure_.code == Failure::Code::kTooLarge; }

 private:
  bool failed_ = false;
  Failure failure_;
};

using Status = Result<void>;

}  // namespace ostrel
