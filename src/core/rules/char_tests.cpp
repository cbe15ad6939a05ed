/*
 * Three stateless scans that stop at the first offending character; the first two compare bytes,
 * the last decoded code points.
 */
#include "core/rules/char_tests.h"

#include "core/text/utf8.h"

namespace ostrel::rules {

bool has_invalid_branch_char(std::string_view text) {
  for (unsigned char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '.' || c == '/' || c == '_';
    if (!ok) return true;  // a non-ASCII byte is never one of the above
  }
  return false;
}

bool has_shell_special_char(std::string_view text) {
  return text.find_first_of(std::string_view("\t!#$&()*;<>?[]{}|")) != std::string_view::npos;
}

bool has_control_char(std::string_view text) {
  // Decoding matters for 127-159: byte 0x85 is also the second byte of "Å" (C3 85), which must
  // pass.
  for (char32_t c : text::decode_utf8(text)) {
    if (c <= 31 || (c >= 127 && c <= 159)) return true;
  }
  return false;
}

}  // namespace ostrel::rules
