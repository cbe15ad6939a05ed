#pragma once
// The values an activation applies. Read from a generic value (the "profile"
// command argument); never written as JSON. Empty text means "not set".

#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/json/value.h"

namespace ostrel::model {

struct UpdateProfileInput {
  std::string name;
  std::string email;
  std::string editor;
  std::optional<bool> pull_rebase;
  std::string autocrlf;
  std::string default_branch;
  std::string push_default;
  std::string color_ui;
  std::string ssh_key;
  std::string signing_mode;
  std::string signing_key;

  bool operator==(const UpdateProfileInput&) const = default;
};

// An object by its keys (visited in key byte order), an array by position.
Result<UpdateProfileInput> update_profile_input_from_value(json::JsonValue&& value);
Result<UpdateProfileInput> update_profile_input_from_value_ref(const json::JsonValue& value);

}  // namespace ostrel::model
