#pragma once
// A Git configuration file read as git reads it, with the place of every
// section header and entry in its bytes, so that a change can touch the
// application's own lines and leave every other byte as it stands.
//
// The reader follows git's own parser (comments, quoting, escapes, line
// continuations, a header and an entry on one line). What it finds is
// always checked against git's own listing of the same bytes before
// anything is written, so a misreading refuses a write instead of spoiling
// the file.
//
// Thread-safety: pure functions.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace ostrel::git {

struct TextSection {
  std::string name;        // as git lists it: "user", "includeif.gitdir:~/w/"
  size_t line_begin = 0;   // start of the header's line
  size_t end = 0;          // just after the closing "]"
  bool alone = false;      // nothing but blanks and the line feed around it on its line
};

struct TextEntry {
  std::string key;                   // as git lists it
  std::optional<std::string> value;  // none: a bare key
  size_t section = 0;                // index into sections
  size_t begin = 0;                  // where its name starts
  size_t line_begin = 0;             // start of the line it starts on
  size_t end = 0;                    // after the line feed that ends it, or the end of the text
  bool after_header = false;         // shares its first line with its section's header
};

struct ConfigText {
  std::string bytes;
  std::vector<TextSection> sections;
  std::vector<TextEntry> entries;  // in file order
};

// Fails with git's reason when git would refuse the text too.
Result<ConfigText> parse_config_text(std::string bytes);

// A value written so that git reads it back unchanged.
std::string quoted_config_value(std::string_view value);

// A section header line: "[section]" or "[section \"subsection\"]" with a line feed.
std::string config_section_header(std::string_view section, std::string_view subsection = {});

}  // namespace ostrel::git
