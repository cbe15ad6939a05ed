// No Windows build of libsodium is available to this build, and Windows' own
// cryptography offers neither Ed25519 nor BLAKE2b, so no signature can be
// checked: every download is refused rather than installed unverified.

#include "core/updater/minisign.h"

namespace ostrel::updater {

Result<std::string> verify_minisign(std::string_view, std::string_view, std::string_view) {
  return failure("signature checks are not available in this build");
}

Result<std::string> verify_minisign_file(const std::filesystem::path&, std::string_view, std::string_view) {
  return verify_minisign({}, {}, {});
}

}  // namespace ostrel::updater
