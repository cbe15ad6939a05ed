#pragma once
// Typed member values read from a generic value, shared by the record
// readers. `Move` selects whether texts are moved out of the value (the value
// is taken over) or copied (it stays with its owner); both behave alike.

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/result.h"
#include "core/json/messages.h"
#include "core/json/value.h"

namespace ostrel::model::value_fields {

template <bool Move>
using Ref = std::conditional_t<Move, json::JsonValue&, const json::JsonValue&>;
template <bool Move>
using ArrayRef = std::conditional_t<Move, json::JsonArray&, const json::JsonArray&>;
template <bool Move>
using ObjectRef = std::conditional_t<Move, json::JsonObject&, const json::JsonObject&>;

inline Failure type_failure(const json::JsonValue& v, std::string_view expected) {
  return failure(json::invalid_type_message(json::describe_value(v), expected));
}

template <bool Move>
std::string take_text(Ref<Move> v) {
  if constexpr (Move) {
    return std::move(v.template get_ref<std::string&>());
  } else {
    return v.template get_ref<const std::string&>();
  }
}

template <bool Move>
Status read_string(Ref<Move> v, std::string& out) {
  if (!v.is_string()) return type_failure(v, "a string");
  out = take_text<Move>(v);
  return {};
}

inline Status read_bool(const json::JsonValue& v, bool& out) {
  if (!v.is_boolean()) return type_failure(v, "a boolean");
  out = v.get<bool>();
  return {};
}

template <bool Move>
Status read_optional_string(Ref<Move> v, std::optional<std::string>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  return read_string<Move>(v, out.emplace());
}

inline Status read_optional_bool(const json::JsonValue& v, std::optional<bool>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  return read_bool(v, out.emplace());
}

// Room is reserved for at most 43,690 texts before reading.
template <bool Move>
Status read_optional_string_list(Ref<Move> v, std::optional<std::vector<std::string>>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  if (!v.is_array()) return type_failure(v, "a sequence");
  ArrayRef<Move> elements = v.template get_ref<ArrayRef<Move>>();
  std::vector<std::string>& list = out.emplace();
  list.reserve(std::min<std::size_t>(elements.size(), 43690));
  for (auto& element : elements) {
    Status s = read_string<Move>(element, list.emplace_back());
    if (!s) return s;
  }
  return {};
}

}  // namespace ostrel::model::value_fields
