#pragma once
// Bounded reading of a stored file. Only regular files are read, and never
// more than limit + 1 bytes, so a FIFO, a device or a runaway file in the
// data folder can neither hang the caller nor exhaust its memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace ostrel {

struct StoredFileRead {
  enum class Status {
    kOk,        // content holds the whole file
    kMissing,   // the file's attributes cannot be read (absent, broken link, no access)
    kTooLarge,  // more than `limit` bytes
    kError,     // error holds the reason (I/O text, not a regular file, not UTF-8)
  };
  Status status = Status::kError;
  std::string content;
  std::string error;
};

// Reads a whole regular file of at most `limit` bytes; when `require_utf8`,
// content that is not well-formed UTF-8 is an error.
StoredFileRead read_stored_file(const std::filesystem::path& path, size_t limit, bool require_utf8);

}  // namespace ostrel
