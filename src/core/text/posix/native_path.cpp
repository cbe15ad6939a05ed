/*
 * Copies bytes between path and string with no check or conversion, so malformed UTF-8 survives.
 */
#include "core/text/native_path.h"

namespace ostrel::text {

std::string native_path_text(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path path_from_utf8(std::string_view text) { return std::filesystem::path(std::string(text)); }

}  // namespace ostrel::text
