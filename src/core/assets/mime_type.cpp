/*
 * Maps a file key to a content type by comparing its ending with a fixed table; an unlisted
 * extension is reported as plain binary data.
 */
#include "core/assets/mime_type.h"

#include <array>
#include <utility>

namespace ostrel::assets {

std::string_view mime_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain"},
  }};
  for (const auto& [ext, type] : kTypes) {
    // The size test keeps the subtraction from wrapping on short keys. The comparison is
    // case-sensitive, so "/A.PNG" gets the default type.
    if (key.size() >= ext.size() && key.substr(key.size() - ext.size()) == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace ostrel::assets
