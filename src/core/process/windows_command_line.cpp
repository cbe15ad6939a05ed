/*
 * Builds one command line from a program name and its arguments, refusing what such a line cannot
 * carry; the name and the arguments are quoted by different rules.
 */
#include "core/process/windows_command_line.h"

namespace ostrel::process {

std::string quote_windows_argument(std::string_view arg) {
  // An empty argument takes the quoted path and becomes a pair of quotes, since unquoted it would
  // vanish from the line.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    // Backslashes are only counted here, because how many to write depends on what follows the
    // run: one before a quote gives 1 * 2 + 1 = 3, one before a letter stays one.
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // 2n backslashes before an escaped quote give n backslashes and the quote.
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote would otherwise escape it.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

Result<std::string> windows_command_line(std::string_view program, const std::vector<std::string>& args) {
  if (program.empty()) return failure("The program name is empty");
  if (program.find('"') != std::string_view::npos) return failure("The program name holds a double quote");
  if (program.find('\0') != std::string_view::npos) return failure("The program name holds a NUL byte");
  std::string line;
  if (program.find_first_of(" \t") != std::string_view::npos) {
    line = "\"" + std::string(program) + "\"";
  } else {
    line = std::string(program);
  }
  for (const std::string& arg : args) {
    if (arg.find('\0') != std::string::npos) return failure("An argument holds a NUL byte");
    line += ' ';
    line += quote_windows_argument(arg);
  }
  return line;
}

}  // namespace ostrel::process
