#pragma once
// Atomic replacement of a whole file: the bytes go to a temporary file beside
// the target (".<name>.<pid>.tmp"), are flushed to disk and renamed over the
// target, and (on Linux, where the folder allows it) the folder is flushed so
// the rename itself survives a power cut. A reader sees the whole old or the
// whole new content, never a mix. A target that is a link stays one: the file
// it leads to is replaced.
//
// Thread-safety: replacements of the same target within this process are
// serialised; across processes each uses its own temporary file and the
// later rename wins.

#include <filesystem>
#include <string>

#include "core/base/result.h"

namespace ostrel::store {

// Success, or the failure text ("Invalid target path",
// "Could not create directory: ...", "Invalid file name", "Failed to create
// temp file: ...", "Failed to write temp file: ...", "Failed to sync temp
// file: ...", "Failed to finalize write: ..."). The target is untouched by
// every failure before the rename.
Status write_atomic(const std::filesystem::path& target, std::string bytes);

// The temporary file's name for `target` in this process.
std::filesystem::path atomic_temp_path(const std::filesystem::path& target);

}  // namespace ostrel::store
