/*
 * Translates a profile into the list of git configuration keys to set or unset. The table
 * kGitFields drives both directions of the work: copying a stored profile into an activation
 * input, and turning that input into entries. Most rows become one entry through push_entry, while
 * the signing fields are written as one group. activation_entries puts the identity in front of
 * the result.
 */
#include "core/git/config_entries.h"

#include <iterator>

#include "core/git/editor_command.h"
#include "core/git/ssh_command.h"
#include "core/model/profile_fields.h"
#include "core/rules/home.h"
#include "core/text/trim.h"

namespace ostrel::git {

model::UpdateProfileInput update_input_from_profile(const model::Profile& profile) {
  model::UpdateProfileInput input;
  for (const model::ProfileFieldRow& field : model::kGitFields) {
    const model::ProfileMember& m = field.member;
    // The row carries member pointers for both sides, so a new flag or text row in kGitFields is
    // copied without a change here.
    if (field.input.flag) {
      input.*field.input.flag = profile.*m.flag;
    } else if (m.kind == model::FieldKind::text) {
      input.*field.input.text = profile.*m.text;
    } else {
      input.*field.input.text = (profile.*m.optional_text).value_or(std::string());
    }
  }
  return input;
}

std::string signing_key_for_config(std::string_view mode, std::string_view key) {
  std::string_view trimmed_key = text::trim(key);
  // Trimming comes first, so " ~/.ssh/id.pub " is expanded in "ssh" mode. A key such as
  // "~name/id.pub" does not match and stays as typed.
  if (text::trim(mode) == "ssh" && trimmed_key.starts_with("~/")) return rules::expand_home(trimmed_key);
  return std::string(trimmed_key);
}

namespace {

// The entry of one value: nothing, an unset, the value or the SSH key's failure.
Status push_entry(std::vector<ConfigEntry>& entries, const model::ProfileFieldRow& field, const model::UpdateProfileInput& input,
                  SshKeyFile key_file) {
  std::string key(field.git_key);
  if (field.input.flag) {
    // An absent flag adds no entry, so the key keeps the value it has; an entry without a value
    // would remove it.
    if (const std::optional<bool>& flag = input.*field.input.flag) entries.push_back({key, *flag ? "true" : "false"});
    return {};
  }
  std::string_view value = text::trim(input.*field.input.text);
  if (value.empty()) {
    // An empty text removes the key for rows marked `unsets`; for other rows the configured value
    // stands.
    if (field.when_empty == model::WhenEmpty::unsets) entries.push_back({key, std::nullopt});
    return {};
  }
  switch (field.git) {
    case model::GitForm::editor: entries.push_back({key, editor_config_value(value)}); break;
    case model::GitForm::ssh_command: {
      Result<std::string> command = ssh_command_for_key(value, key_file);
      if (!command.ok()) return failure(std::move(command).error());
      entries.push_back({key, std::move(command).value()});
      break;
    }
    default: entries.push_back({key, std::string(value)}); break;
  }
  return {};
}

// Signing is on with a key and a format, off with neither, or left alone.
void push_signing_entries(std::vector<ConfigEntry>& entries, const model::UpdateProfileInput& input) {
  std::string_view mode = text::trim(input.signing_mode);
  if (mode == "gpg" || mode == "ssh") {
    entries.push_back({"user.signingkey", signing_key_for_config(mode, input.signing_key)});
    entries.push_back({"gpg.format", mode == "gpg" ? "openpgp" : "ssh"});
    entries.push_back({"commit.gpgsign", "true"});
  } else if (mode == "off") {
    entries.push_back({"user.signingkey", std::nullopt});
    entries.push_back({"gpg.format", std::nullopt});
    // An explicit "false" in the global configuration also overrides a "true" from the system-wide
    // one, which unsetting the key would let through.
    entries.push_back({"commit.gpgsign", "false"});
  }
}

}  // namespace

Result<std::vector<ConfigEntry>> profile_config_entries(const model::UpdateProfileInput& input, SshKeyFile key_file) {
  std::vector<ConfigEntry> entries;
  entries.reserve(10);
  for (const model::ProfileFieldRow& field : model::kGitFields) {
    switch (field.git) {
      case model::GitForm::identity:
      // activation_entries adds the identity, and the signing key is written with the mode's
      // group, so entries for these rows would repeat those keys.
      case model::GitForm::signing_key: break;
      case model::GitForm::signing_mode: push_signing_entries(entries, input); break;
      default:
        // The first failure drops the entries collected so far; a caller never sees a partial
        // list.
        if (Status pushed = push_entry(entries, field, input, key_file); !pushed.ok()) return failure(std::move(pushed).error());
        break;
    }
  }
  return entries;
}

Result<std::vector<ConfigEntry>> activation_entries(const model::UpdateProfileInput& input, SshKeyFile key_file) {
  Result<std::vector<ConfigEntry>> entries = profile_config_entries(input, key_file);
  if (!entries.ok()) return entries;
  std::vector<ConfigEntry> written = {{"user.name", std::string(text::trim(input.name))},
                                      {"user.email", std::string(text::trim(input.email))}};
  // The strings are moved out of `entries`, which must not be read after this.
  written.insert(written.end(), std::make_move_iterator(entries.value().begin()),
                 std::make_move_iterator(entries.value().end()));
  return written;
}

}  // namespace ostrel::git
