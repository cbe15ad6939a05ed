/*
 * Converts between wide native paths and UTF-8 text by handing both directions to the shared
 * wide-text helpers.
 */
#include "core/base/win/wide_text.h"
#include "core/text/native_path.h"

namespace ostrel::text {

std::string native_path_text(const std::filesystem::path& path) { return from_wide(path.native()); }

std::filesystem::path path_from_utf8(std::string_view text) { return std::filesystem::path(to_wide(text)); }

}  // namespace ostrel::text
