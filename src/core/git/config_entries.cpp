#include "core/git/config_entries.h"

#include "core/git/editor_command.h"
#include "core/git/ssh_command.h"
#include "core/rules/home.h"
#include "core/text/trim.h"

namespace ostrel {

UpdateProfileInput update_input_from_profile(const Profile& profile) {
  auto text = [](const std::optional<std::string>& field) { return field.value_or(std::string()); };
  UpdateProfileInput input;
  input.name = profile.name;
  input.email = profile.email;
  input.editor = text(profile.editor);
  input.pull_rebase = profile.pull_rebase;
  input.autocrlf = text(profile.autocrlf);
  input.default_branch = text(profile.default_branch);
  input.push_default = text(profile.push_default);
  input.color_ui = text(profile.color_ui);
  input.ssh_key = text(profile.ssh_key);
  input.signing_mode = text(profile.signing_mode);
  input.signing_key = text(profile.signing_key);
  return input;
}

void push_trimmed_entry(std::vector<ConfigEntry>& entries, std::string_view key, std::string_view value) {
  std::string_view trimmed = text::trim(value);
  if (!trimmed.empty()) entries.push_back({std::string(key), std::string(trimmed)});
}

std::string signing_key_for_config(std::string_view mode, std::string_view key) {
  std::string_view trimmed_key = text::trim(key);
  if (text::trim(mode) == "ssh" && trimmed_key.starts_with("~/")) return rules::expand_home(trimmed_key);
  return std::string(trimmed_key);
}

Result<std::vector<ConfigEntry>> profile_config_entries(const UpdateProfileInput& input) {
  std::vector<ConfigEntry> entries;
  entries.reserve(10);
  auto unset = [&entries](const char* key) { entries.push_back({key, std::nullopt}); };

  // An empty editor, push default or SSH key unsets its key; the other
  // optional values leave theirs alone.
  std::string_view editor = text::trim(input.editor);
  if (editor.empty()) {
    unset("core.editor");
  } else {
    entries.push_back({"core.editor", editor_config_value(editor)});
  }
  if (input.pull_rebase) entries.push_back({"pull.rebase", *input.pull_rebase ? "true" : "false"});
  push_trimmed_entry(entries, "core.autocrlf", input.autocrlf);
  push_trimmed_entry(entries, "init.defaultBranch", input.default_branch);
  std::string_view push_default = text::trim(input.push_default);
  if (push_default.empty()) {
    unset("push.default");
  } else {
    entries.push_back({"push.default", std::string(push_default)});
  }
  push_trimmed_entry(entries, "color.ui", input.color_ui);
  if (text::trim(input.ssh_key).empty()) {
    unset("core.sshCommand");
  } else {
    Result<std::string> command = ssh_command_for_key(input.ssh_key);
    if (!command.ok()) return failure(std::move(command).error());
    entries.push_back({"core.sshCommand", std::move(command).value()});
  }

  std::string_view mode = text::trim(input.signing_mode);
  if (mode == "gpg" || mode == "ssh") {
    entries.push_back({"user.signingkey", signing_key_for_config(mode, input.signing_key)});
    entries.push_back({"gpg.format", mode == "gpg" ? "openpgp" : "ssh"});
    entries.push_back({"commit.gpgsign", "true"});
  } else if (mode == "off") {
    unset("user.signingkey");
    unset("gpg.format");
    entries.push_back({"commit.gpgsign", "false"});
  }
  return entries;
}

}  // namespace ostrel
