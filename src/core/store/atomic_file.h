#pragma once
// Atomic replacement of a whole file: the bytes go to a temporary file beside
// the target (".<name>.<pid>.tmp"), are flushed to disk and renamed over the
// target, and (on Linux, where the folder allows it) the folder is flushed so
// the rename itself survives a power cut. A reader sees the whole old or the
// whole new content, never a mix. A target that is a link stays one: the file
// it leads to is replaced. A replaced file keeps its permission bits; a new
// one gets the usual ones (0666 less the umask). A failed replacement removes
// its temporary file.
//
// A caller that must tell its own temporary files from any other's gives a
// label: ".<name>.<label>-<pid>.tmp".
//
// Thread-safety: two replacements in this process never share a temporary
// file: while one holds ".<name>.<pid>.tmp", another replacement of the same
// file takes ".<name>.<pid>.<n>.tmp". Of overlapping replacements the later
// rename wins, as it does across processes.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace ostrel::store {

// A replacement whose content arrives in pieces (a download, say): begin()
// creates the temporary file, write() adds to it, commit() flushes it and
// renames it over the target. Dropped without a successful commit(), it
// removes its temporary file and leaves the target untouched.
class AtomicFile {
 public:
  // Fails with "Invalid target path", "Could not create directory: ...",
  // "Invalid file name" or "Failed to create temp file: ...".
  static Result<AtomicFile> begin(const std::filesystem::path& target, std::string_view label = {});

  AtomicFile(AtomicFile&&) noexcept;
  AtomicFile& operator=(AtomicFile&&) noexcept;
  ~AtomicFile();

  // "Failed to write temp file: ..."
  Status write(std::string_view bytes);
  // "Failed to sync temp file: ..." or "Failed to finalize write: ...".
  Status commit();

  // The temporary file, readable by path until commit().
  const std::filesystem::path& temp_path() const;

 private:
  struct State;
  explicit AtomicFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Success, or the failure text ("Invalid target path",
// "Could not create directory: ...", "Invalid file name", "Failed to create
// temp file: ...", "Failed to write temp file: ...", "Failed to sync temp
// file: ...", "Failed to finalize write: ..."). The target is untouched by
// every failure before the rename.
Status write_atomic(const std::filesystem::path& target, std::string bytes);

// The temporary file's name for `target` in this process while no other
// replacement of it is under way.
std::filesystem::path atomic_temp_path(const std::filesystem::path& target, std::string_view label = {});

// The file a replacement of `target` replaces: `target` with its links
// followed. Its temporary files lie beside it.
Result<std::filesystem::path> replaced_file(const std::filesystem::path& target);

}  // namespace ostrel::store
