#pragma once
// Bounded reading of a stored file. Only regular files are read, and never
// more than limit + 1 bytes, so a FIFO, a device or a runaway file in the
// data folder can neither hang the caller nor exhaust its memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace ostrel::store {

// Reads a whole regular file of at most `limit` bytes; when `require_utf8`,
// content that is not well-formed UTF-8 is an error. The failure is
// is_not_found() when nothing at all is at the path (a dangling link is an
// error), is_too_large() past `limit`, and otherwise gives the reason (I/O
// text, not a regular file, not UTF-8).
Result<std::string> read_stored_file(const std::filesystem::path& path, size_t limit, bool require_utf8);

struct FileFacts {
  bool regular = false;  // a plain file: no folder, FIFO or device
  std::uint64_t size = 0;
};

// What the system says of `path`, links followed, or its error text when the
// attributes cannot be read.
Result<FileFacts> file_facts(const std::filesystem::path& path);

// True only when nothing, not even a dangling link, is at `path`. Anything
// else that cannot be read is the user's and must not be taken for absent.
bool nothing_at(const std::filesystem::path& path);

// Renames `from` to `to` unless something already is at `to`: true when
// renamed, false when `to` was taken, or the system's error text.
Result<bool> rename_if_free(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates or truncates `path` in place and writes `content`; the system's
// error text on failure. For small marker files, not for stored data.
Status write_in_place(const std::filesystem::path& path, std::string_view content);

}  // namespace ostrel::store
