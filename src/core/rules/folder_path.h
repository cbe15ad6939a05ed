#pragma once
// Folders bound to a profile, and their normal form.

#include <string>
#include <string_view>

#include "core/base/result.h"

namespace ostrel::rules {

// The normal form of a folder, or the message why it cannot be bound.
// Trims, turns "\" into "/" on Windows (elsewhere a backslash is refused),
// drops every trailing "/", resolves "." and
// ".." segments as text ("~/x/../y" is "~/y"; a ".." above "~" writes the
// home folder out), then checks the result:
// not the whole home folder, at most 1024 bytes, no control or wildcard
// characters, and absolute ("~/...", "/...", or a drive letter "X:/..."
// which export files from other machines carry). "~/" is not expanded and
// letter case is kept.
Result<std::string> normalize_folder_path(std::string_view folder);

}  // namespace ostrel::rules
