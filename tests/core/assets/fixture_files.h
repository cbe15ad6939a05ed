#pragma once
// The files of a folder as the embedder sees them: key -> bytes.

#include <filesystem>
#include <map>
#include <string>

#include "core/assets/embedded_assets.h"
#include "support/temp_home.h"

namespace ostrel::assets {

const EmbeddedAssets& fixture_assets();

inline std::map<std::string, std::string> files_under(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    out["/" + entry.path().lexically_relative(root).generic_string()] = testing::read_file(entry.path());
  }
  return out;
}

// "'sha256-<base64>'" of a file, computed by coreutils' sha256sum.
inline std::string sha256sum_hash_source(const std::filesystem::path& file) {
  int status = -1;
  std::string b64 = testing::shell_output("sha256sum '" + file.string() +
                                              "' | cut -d' ' -f1 | tr a-f A-F | basenc --base16 -d | base64 -w0",
                                          &status);
  // A 32-byte digest is 44 base64 characters; anything else means a step failed.
  return status == 0 && b64.size() == 44 ? "'sha256-" + b64 + "'" : "";
}

}  // namespace ostrel::assets
