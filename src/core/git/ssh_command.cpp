/*
 * Builds an ssh command line for one key and recovers the key path from such a line. Building
 * trims and checks the path first and expands the home part afterwards, so the command carries the
 * expanded path. Reading looks first for the quoted form that building writes, then falls back to
 * splitting on white space.
 */
#include "core/git/ssh_command.h"

#include <unicode/utf8.h>

#include <vector>

#include "core/rules/home.h"
#include "core/rules/ssh_key_rules.h"
#include "core/text/trim.h"

namespace ostrel::git {
namespace {

// Words separated by runs of Unicode white space; malformed bytes count as
// ordinary characters.
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  int32_t word_start = -1;
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    // U8_NEXT moves i past one whole character, so start is kept as the place where a word would
    // end.
    U8_NEXT(s, i, length, c);
    bool space = c >= 0 && text::is_unicode_white_space(static_cast<char32_t>(c));
    if (space && word_start >= 0) {
      words.push_back(text.substr(word_start, start - word_start));
      word_start = -1;
    } else if (!space && word_start < 0) {
      word_start = start;
    }
  }
  if (word_start >= 0) words.push_back(text.substr(word_start));
  return words;
}

std::string strip_single_quotes(std::string_view word) {
  while (word.starts_with('\'')) word.remove_prefix(1);
  while (word.ends_with('\'')) word.remove_suffix(1);
  return std::string(word);
}

}  // namespace

Result<std::string> ssh_command_for_key(std::string_view key_path, SshKeyFile key_file) {
  std::string_view trimmed = text::trim(key_path);
  Status checked = key_file == SshKeyFile::must_exist ? rules::validate_ssh_key_file(trimmed)
                                                      : rules::validate_ssh_key_syntax(trimmed);
  if (!checked.ok()) return failure(std::move(checked).error());
  std::string expanded = rules::expand_home(trimmed);
  if (expanded.find('\'') != std::string::npos) return failure("SSH key path must not contain single quotes");
  return "ssh -i '" + expanded + "' -o IdentitiesOnly=yes";
}

std::string ssh_key_from_command(std::string_view command) {
  if (command.empty()) return {};
  constexpr std::string_view kQuotedOption = "-i '";
  // Searching the raw text keeps a quoted path with spaces whole; the word split below would cut
  // it.
  if (size_t at = command.find(kQuotedOption); at != std::string_view::npos) {
    std::string_view rest = command.substr(at + kQuotedOption.size());
    // Without a closing quote the split below decides: "ssh -i 'a b" gives "a".
    if (size_t close = rest.find('\''); close != std::string_view::npos) return std::string(rest.substr(0, close));
  }
  std::vector<std::string_view> words = split_words(command);
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "-i" && i + 1 < words.size()) return strip_single_quotes(words[i + 1]);
    // The joined form, where "-i/k/id" gives "/k/id". A bare "-i" as the last word passes neither
    // test.
    if (words[i].size() > 2 && words[i].starts_with("-i")) return strip_single_quotes(words[i].substr(2));
  }
  return {};
}

}  // namespace ostrel::git
