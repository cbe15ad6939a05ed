#pragma once
// Names of the generated include files, one per profile with folders.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::git {

// The profile id with every character other than an ASCII letter, digit or
// "-" replaced by one "_" (one per character, whatever its UTF-8 length).
std::string include_file_stem(std::string_view id);

// One stem per id, in order. Ids whose stems collide ("a.b" and "a_b") must
// not share a file, or one profile's folders would take the other's
// identity: the first keeps its stem, later ones get "-2", "-3", ... chosen
// so that they clash with no other id's own stem either.
std::vector<std::string> unique_include_file_stems(const std::vector<std::string>& ids);

// The path as text (malformed UTF-8 replaced by U+FFFD); on Windows every
// "\" is turned into "/".
std::string to_forward_slashes(const std::filesystem::path& path);

}  // namespace ostrel::git
