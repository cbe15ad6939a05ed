#pragma once
// The temporary files (temp_name.h) that replacements leave behind when
// their process ends before the rename: a kill, a power cut, a quit that
// cut a save short. A later start removes them. A file stays while its
// process runs (or may run: its state cannot be asked), and so does one of
// this process's own.

#include <filesystem>
#include <string_view>

namespace ostrel::store {

// True only when no process with this id runs any more.
bool process_has_ended(unsigned long pid);

// Removes from `folder` the temporary files of replacements of `name` with
// `label` whose process has ended. Safe in a folder other programs share:
// only that one name's files match.
void remove_abandoned_temp_files(const std::filesystem::path& folder, std::string_view name,
                                 std::string_view label);

// Removes from a folder that only this program writes, and from the folders
// below it, the temporary files of unlabelled replacements of any name whose
// process has ended. No name written there may end in "." and digits: the
// target of ".a.1.2.tmp" is taken to be "a", not "a.1".
void remove_abandoned_temp_files(const std::filesystem::path& folder);

// The same for the data folder, when it exists; and for each of its files
// that is a link, the temporary files of that file beside the file it leads
// to.
void remove_abandoned_data_temp_files();

}  // namespace ostrel::store
