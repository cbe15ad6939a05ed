#pragma once
// Telling a real folder from a link to one.

#include <filesystem>

namespace ostrel::git {

// Whether something other than a real folder is at `path`: a file, or a
// link or junction, even one to a folder. Links are not followed; nothing
// there gives false.
bool is_other_than_real_folder(const std::filesystem::path& path);

}  // namespace ostrel::git
