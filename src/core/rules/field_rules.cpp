/*
 * Checks profile fields and gives back an empty Status or the message of the first test that
 * fails. Fixed choices are compared through one_of, while free text goes through length and
 * character tests. Each rule settles the empty case before it calls front() or back(), which are
 * undefined on an empty view. The rules trim only their own view, so a caller that passed padded
 * text still holds it padded afterwards.
 */
#include "core/rules/field_rules.h"

#include <algorithm>
#include <initializer_list>

#include "core/rules/char_tests.h"
#include "core/text/trim.h"

namespace ostrel::rules {

namespace {

constexpr size_t kTextLimit = 512;
constexpr size_t kKeyLimit = 1024;

// Compares whole values exactly. The "" that callers put in their lists is what lets an unset
// field pass.
bool one_of(std::string_view value, std::initializer_list<std::string_view> accepted) {
  return std::find(accepted.begin(), accepted.end(), value) != accepted.end();
}

bool has_line_feed_or_nul(std::string_view text) {
  // The view carries its own length, so a NUL inside the text is found and does not end the
  // search.
  return text.find('\n') != std::string_view::npos || text.find('\0') != std::string_view::npos;
}

}  // namespace

Status validate_identity(std::string_view name, std::string_view email) {
  name = text::trim(name);
  email = text::trim(email);
  if (name.empty() || email.empty()) return failure("Name and email are required");
  // Each text has the limit to itself and may reach it: 512 bytes pass, 513 fail.
  if (name.size() > kTextLimit || email.size() > kTextLimit) return failure("Name or email is too long");
  if (has_line_feed_or_nul(name) || has_line_feed_or_nul(email)) return failure("Invalid characters in name or email");
  // Needs an "@" with something on both sides: "a@b" passes, "@b" and "a@" fail.
  if (email.find('@') == std::string_view::npos || email.front() == '@' || email.back() == '@') {
    return failure("Invalid email address");
  }
  return {};
}

Status validate_editor(std::string_view editor) {
  editor = text::trim(editor);
  if (editor.size() > kTextLimit) return failure("Editor is too long");
  if (!one_of(editor, {"", "vim", "nano", "code", "atom", "subl", "sublime", "notepad", "notepad++"})) {
    return failure("Editor must be one of: vim, nano, code, atom, sublime, subl, notepad, notepad++");
  }
  return {};
}

Status validate_autocrlf(std::string_view value) {
  if (!one_of(text::trim(value), {"", "true", "false", "input"})) return failure("Invalid autocrlf value");
  return {};
}

Status validate_color_ui(std::string_view value) {
  if (!one_of(text::trim(value), {"", "auto", "never", "always"})) return failure("Invalid color.ui value");
  return {};
}

Status validate_default_branch(std::string_view branch) {
  branch = text::trim(branch);
  if (branch.empty()) return {};
  if (branch.size() > kTextLimit) return failure("Default branch is too long");
  // These need their own test because has_invalid_branch_char allows "-" and "." anywhere. Git
  // tools read a leading "-" as an option and ".." as a range, so "v1.2" passes and "v1..2" fails.
  if (branch.front() == '-' || branch.front() == '.' || branch.back() == '.' ||
      branch.find("..") != std::string_view::npos) {
    return failure("Invalid default branch name");
  }
  if (has_invalid_branch_char(branch)) return failure("Invalid characters in default branch name");
  return {};
}

bool is_valid_push_default(std::string_view value) {
  return one_of(text::trim(value), {"", "simple", "current", "upstream", "matching", "nothing", "tracking"});
}

Status validate_push_default(std::string_view value) {
  // "tracking" (the deprecated synonym of upstream) is accepted but not advertised.
  if (!is_valid_push_default(value)) {
    return failure("push.default must be one of: simple, current, upstream, matching, nothing");
  }
  return {};
}

Status validate_signing(std::string_view mode, std::string_view key) {
  mode = text::trim(mode);
  key = text::trim(key);
  // Returns before the key is looked at, so a leftover or malformed key does not block a profile
  // with signing off.
  if (mode.empty() || mode == "off") return {};
  if (mode != "gpg" && mode != "ssh") return failure("Invalid commit signing mode");
  if (key.empty()) return failure("A signing key is required when commit signing is on");
  // The empty test above must stay first, since front() needs at least one character.
  if (key.size() > kKeyLimit || key.front() == '-' || has_control_char(key)) return failure("Invalid signing key");
  return {};
}

Status validate_ssh_host(std::string_view host) {
  host = text::trim(host);
  bool ok = !host.empty() && host.size() <= 253 && host.front() != '-' && host.front() != '.';
  // A failed test above leaves ok false and skips the loop. Only letters, digits, "-" and "."
  // pass, so "host:22" and "user@host" are both refused.
  for (size_t i = 0; ok && i < host.size(); ++i) {
    char c = host[i];
    ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }
  if (!ok) return failure("Enter a host name like " + std::string(kDefaultSshTestHost));
  return {};
}

}  // namespace ostrel::rules
