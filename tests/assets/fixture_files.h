#pragma once
// The files of a folder as the embedder sees them: key -> bytes.

#include <filesystem>
#include <map>
#include <string>

#include "platform/assets/embedded_assets.h"
#include "support/temp_home.h"

namespace ostrel {

const EmbeddedAssets& fixture_assets();

inline std::map<std::string, std::string> files_under(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    out["/" + entry.path().lexically_relative(root).generic_string()] = testing::read_file(entry.path());
  }
  return out;
}

// "'sha256-<base64>'" of a file, computed by openssl.
inline std::string openssl_hash_source(const std::filesystem::path& file) {
  int status = -1;
  std::string b64 = testing::shell_output("openssl dgst -sha256 -binary '" + file.string() + "' | base64 -w0", &status);
  return status == 0 ? "'sha256-" + b64 + "'" : "";
}

}  // namespace ostrel
