/*
 * Turns the path of a page request into the key of an embedded file. request_path_key normalizes
 * the text in a fixed order: one trailing slash off, percent-escapes to bytes, bytes to
 * well-formed UTF-8, then a split at "/". resolve_asset_key looks that key up and falls back
 * through further candidates.
 */
#include "core/assets/request_path.h"

#include <unicode/ustring.h>

#include <vector>

#include "core/assets/asset_lookup.h"

namespace ostrel::assets {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // The bound asks for two characters after the "%": "%41" becomes "A", while "%4" and "%zz"
    // stay in the text as they are.
    if (in[i] == '%' && i + 2 < in.size()) {
      const int hi = hex_value(in[i + 1]);
      const int lo = hex_value(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(in[i]);
  }
  return out;
}

// Replaces ill-formed UTF-8 sequences by U+FFFD, as a lossy decoder does.
std::string utf8_lossy(const std::string& bytes) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  // Without a buffer this call just measures, so an overflow status is expected here. The status
  // is reset before the later calls because ICU functions return at once when handed a failure.
  u_strFromUTF8WithSub(nullptr, 0, &units, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD,
                       nullptr, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string();
  std::vector<UChar> utf16(static_cast<std::size_t>(units) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(utf16.data(), units + 1, &units, bytes.data(),
                       static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return std::string();
  // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
  // units, so the text fits.
  std::string out(static_cast<std::size_t>(units) * 3 + 1, '\0');
  int32_t written = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &written, utf16.data(), units, &status);
  if (U_FAILURE(status)) return std::string();
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace

std::string request_path_key(std::string_view request_path) {
  std::string_view path = request_path;
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // Decoding comes before the split, so "a%2Fb" yields the two parts "a" and "b".
  std::string decoded = utf8_lossy(percent_decode(path));
  std::string_view rest = decoded;
  if (rest.empty()) {
    rest = "index.html";
  } else if (rest.front() == '/') {
    rest.remove_prefix(1);
  }
  // Empty parts and "." name nothing, so "a//b" and "a/./b" reach "a/b".
  std::string key;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    if (!part.empty() && part != ".") {
      key.push_back('/');
      key.append(part);
    }
    start = end + 1;
  }
  // Paths such as "//" or "/." leave no part, and the key is then "/".
  return key.empty() ? std::string(1, '/') : key;
}

std::string resolve_asset_key(const EmbeddedAssets& assets, std::string_view request_path) {
  const std::string key = request_path_key(request_path);
  // "/docs" tries "/docs", "/docs.html", "/docs/index.html" and "/index.html" in this order, and
  // the first that exists wins.
  for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if (find_asset(assets, candidate) != nullptr) return candidate;
  }
  return std::string();
}

}  // namespace ostrel::assets
