#include "app/links/cmd_start.h"

namespace ostrel::links {

std::string escape_url_for_cmd(std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // "%cd:~,%" takes no characters of the current folder's name, so it
  // expands to nothing while using up the "%" that could have closed a
  // variable name.
  static constexpr std::string_view kPercent = "%%cd:~,%";
  std::string out;
  out.reserve(url.size() * 2);
  for (char c : url) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '"') {
      out += kPercent;
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
      continue;
    }
    if (c == '%') {
      out += kPercent;
      continue;
    }
    switch (c) {
      case '^': case '&': case '|': case '<': case '>': case '(': case ')': case '!':
        out += '^';
        break;
      default:
        break;
    }
    out += c;
  }
  return out;
}

std::string cmd_start_command_line(std::string_view url) {
  return "cmd /C start \"\" " + escape_url_for_cmd(url);
}

}  // namespace ostrel::links
