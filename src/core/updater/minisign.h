#pragma once
// Verification of minisign signatures (Ed25519 over the BLAKE2b-512 digest of
// the file, plus the global signature over the trusted comment). Written by
// hand on top of libsodium because no Debian library verifies this format.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace ostrel::updater {

// Checks `signature_text` (a minisign signature file, or the base64 encoding
// of one) for `data` against `public_key_text` (a minisign public-key file,
// its base64 encoding, or the bare key line). Returns the verified trusted
// comment when the signature holds, or the reason it does not. Legacy
// (non-prehashed) signatures are refused.
Result<std::string> verify_minisign(std::string_view data, std::string_view signature_text,
                                    std::string_view public_key_text);

// The same for the content of `file`, read in pieces, so a large download is
// never held in memory whole.
Result<std::string> verify_minisign_file(const std::filesystem::path& file, std::string_view signature_text,
                                         std::string_view public_key_text);

}  // namespace ostrel::updater
