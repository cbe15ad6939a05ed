#pragma once
// Verification of minisign signatures (Ed25519 over the BLAKE2b-512 digest of
// the file, plus the global signature over the trusted comment). Written by
// hand on top of libsodium because no Debian library verifies this format.

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::updater {

// Checks `signature_text` (a minisign signature file, or the base64 encoding
// of one) for `data` against `public_key_text` (a minisign public-key file,
// its base64 encoding, or the bare key line). Returns an error text, or
// nullopt when the signature holds, and then the verified trusted comment
// goes to `trusted_comment` when given. Legacy (non-prehashed) signatures are refused.
std::optional<std::string> verify_minisign(std::string_view data, std::string_view signature_text,
                                           std::string_view public_key_text,
                                           std::string* trusted_comment = nullptr);

}  // namespace ostrel::updater
