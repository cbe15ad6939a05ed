/*
 * Extracts the text of inline scripts with a single forward scan instead of a full HTML parser.
 * From each "<" the scan skips a comment, steps past some other tag, or finds the end of a
 * script's opening tag and then its closing tag. An unterminated comment, tag or script ends the
 * scan, and what was collected so far is returned.
 */
#include "core/assets/embed/inline_scripts.h"

#include <cctype>

namespace ostrel::assets::embed {
namespace {

// The prefix must be in lower case, since only the text is folded, and pos must not exceed
// text.size() or the subtraction wraps.
bool starts_with_ci(std::string_view text, std::size_t pos, std::string_view prefix) {
  if (text.size() - pos < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[pos + i])) != prefix[i]) return false;
  }
  return true;
}

std::size_t find_ci(std::string_view text, std::size_t pos, std::string_view needle) {
  for (; pos < text.size(); ++pos) {
    if (starts_with_ci(text, pos, needle)) return pos;
  }
  return std::string_view::npos;
}

// End of the tag opened at `pos` (one past its ">"), skipping quoted attribute values.
std::size_t tag_end(std::string_view html, std::size_t pos) {
  char quote = 0;
  for (; pos < html.size(); ++pos) {
    const char c = html[pos];
    // Inside quotes only the same quote character closes the value, so the first ">" in
    // data-x="a>b" does not end the tag.
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return pos + 1;
    }
  }
  return std::string_view::npos;
}

bool ends_tag_name(char c) {
  return c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c));
}

}  // namespace

std::vector<std::string> inline_scripts(std::string_view html) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < html.size()) {
    const std::size_t lt = html.find('<', pos);
    if (lt == std::string_view::npos) break;
    if (html.compare(lt, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", lt + 4);
      if (end == std::string_view::npos) break;
      pos = end + 3;
      continue;
    }
    // "<script" is 7 characters, and the character after it must end the name, which keeps
    // "<scripts>" out.
    if (!starts_with_ci(html, lt, "<script") || lt + 7 >= html.size() || !ends_tag_name(html[lt + 7])) {
      pos = lt + 1;
      continue;
    }
    const std::size_t open_end = tag_end(html, lt + 7);
    if (open_end == std::string_view::npos) break;
    // Script text ends at the first "</script", whatever it contains.
    const std::size_t close = find_ci(html, open_end, "</script");
    if (close == std::string_view::npos) break;
    if (close > open_end) out.emplace_back(html.substr(open_end, close - open_end));
    // Skips the 8 characters of "</script"; the search for the next "<" passes over the rest of
    // the closing tag.
    pos = close + 8;
  }
  return out;
}

}  // namespace ostrel::assets::embed
