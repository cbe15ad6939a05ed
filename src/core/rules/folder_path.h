#pragma once
// Folders bound to a profile, and their normal form.

#include <string>
#include <string_view>

namespace ostrel {

// The normal form of a folder, or the message why it cannot be bound.
struct NormalizedFolder {
  std::string path;   // valid when error is empty
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Trims, turns "\" into "/", drops every trailing "/", then checks the result:
// not the whole home folder, at most 1024 bytes, no control or wildcard
// characters, and absolute ("~/...", "/...", or a drive letter "X:/..."
// which export files from other machines carry). "~/" is not expanded and
// letter case is kept.
NormalizedFolder normalize_folder_path(std::string_view folder);

}  // namespace ostrel
