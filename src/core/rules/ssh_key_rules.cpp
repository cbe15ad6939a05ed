/*
 * Checks a key path in two stages, first as text and then against the file system, so only text
 * that passed the syntax rule is expanded and looked up.
 */
#include "core/rules/ssh_key_rules.h"

#include <string>

#include "core/rules/char_tests.h"
#include "core/rules/home.h"
#include "core/rules/native_file.h"
#include "core/text/trim.h"

namespace ostrel::rules {

Status validate_ssh_key_syntax(std::string_view path) {
  path = text::trim(path);
  if (path.empty()) return {};
  if (path.size() > 1024) return failure("SSH key path is too long");
  if (path.front() == '-') return failure("SSH key path must not start with '-'");
  // The explicit length 6 is needed: without it the set would end at the NUL, leaving only the
  // line feed tested.
  if (path.find_first_of(std::string_view("\n\0\r\"`'", 6)) != std::string_view::npos) {
    return failure("Invalid SSH key path");
  }
  // "~bob/key" and "/a~b" fail, "~/key" passes.
  if (path.find('~') != std::string_view::npos && !path.starts_with("~/")) return failure("Invalid SSH key path");
  if (has_shell_special_char(path)) return failure("Invalid SSH key path");
  return {};
}

Status validate_ssh_key_file(std::string_view path) {
  if (Status syntax = validate_ssh_key_syntax(path); !syntax.ok()) return syntax;
  // The syntax rule trimmed only its own copy of the view.
  path = text::trim(path);
  if (path.empty()) return {};
  std::string expanded = expand_home(path);
  if (!is_absolute_native_path(expanded)) return failure("SSH key path must be absolute");
  if (!is_existing_file(expanded)) return failure("SSH key file does not exist");
  return {};
}

}  // namespace ostrel::rules
