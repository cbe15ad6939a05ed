/*
 * Derives file-name stems from profile ids and turns paths into text with forward slashes. Stems
 * are reduced to a small ASCII set first and made unique across the whole list afterwards, so the
 * result for one id depends on the others and on their order.
 */
#include "core/git/include_file_names.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <set>

#include "core/text/native_path.h"
#include "core/text/utf8.h"

namespace ostrel::git {

std::string include_file_stem(std::string_view id) {
  std::string stem;
  stem.reserve(id.size());
  const auto* s = reinterpret_cast<const uint8_t*>(id.data());
  int32_t length = static_cast<int32_t>(id.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    // Malformed UTF-8 gives a negative c and so becomes "_" too.
    stem += kept ? static_cast<char>(c) : '_';
  }
  return stem;
}

std::vector<std::string> unique_include_file_stems(const std::vector<std::string>& ids) {
  std::vector<std::string> own;
  own.reserve(ids.size());
  for (const std::string& id : ids) own.push_back(include_file_stem(id));
  std::set<std::string> natural(own.begin(), own.end());
  std::set<std::string> taken;
  std::vector<std::string> stems;
  stems.reserve(ids.size());
  for (const std::string& stem : own) {
    std::string chosen = stem;
    for (int n = 2; taken.count(chosen) != 0; ++n) {
      chosen = stem + "-" + std::to_string(n);
      // Going back to the taken stem keeps the loop running. For stems a_b, a_b, a_b-2 the second
      // skips a_b-2, which the third owns, and becomes a_b-3.
      if (natural.count(chosen) != 0) chosen = stem;  // another id's own stem: try the next number
    }
    taken.insert(chosen);
    stems.push_back(std::move(chosen));
  }
  return stems;
}

std::string to_forward_slashes(const std::filesystem::path& path) {
  std::string text = text::to_valid_utf8(text::native_path_text(path));
#ifdef _WIN32
  std::replace(text.begin(), text.end(), '\\', '/');
#endif  // elsewhere a backslash is an ordinary character of a file name
  return text;
}

}  // namespace ostrel::git
