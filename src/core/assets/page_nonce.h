#pragma once
// Fresh nonces for the inline elements of a served page.

#include <optional>
#include <string>
#include <vector>

namespace ostrel::assets {

// A random 64-bit number in decimal, from the kernel's CSPRNG; nothing when
// the kernel gives no randomness (a guessable nonce would void the policy).
std::optional<std::string> fresh_nonce();

struct NoncedPage {
  std::string text;
  std::vector<std::string> script_nonces;
  std::vector<std::string> style_nonces;
};

// `html` with every style- and script-nonce placeholder replaced by a nonce of
// its own; nothing when randomness is unavailable.
std::optional<NoncedPage> replace_nonce_placeholders(const std::string& html);

}  // namespace ostrel::assets
