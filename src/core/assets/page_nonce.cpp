/*
 * Draws random nonces from the kernel and puts them into a page in place of its placeholders. Each
 * nonce is also recorded by kind, so that the policy sent with the page can list it.
 */
#include "core/assets/page_nonce.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include "core/assets/embedded_assets.h"

namespace ostrel::assets {

std::optional<std::string> fresh_nonce() {
  std::uint64_t value = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  std::size_t got = 0;
  // getrandom may be interrupted by a signal or return fewer bytes than asked, so the loop
  // continues until all eight are filled.
  while (got < sizeof value) {
    const ssize_t n = getrandom(bytes + got, sizeof value - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  return std::to_string(value);
}

std::optional<NoncedPage> replace_nonce_placeholders(const std::string& html) {
  NoncedPage page;
  page.text.reserve(html.size());
  std::size_t pos = 0;
  while (pos < html.size()) {
    const std::size_t style = html.find(kStyleNoncePlaceholder, pos);
    const std::size_t script = html.find(kScriptNoncePlaceholder, pos);
    // npos is the largest value, so the minimum is the nearer placeholder and equals npos only
    // when neither kind is left.
    const std::size_t next = std::min(style, script);
    if (next == std::string::npos) break;
    const bool is_style = next == style;
    std::optional<std::string> nonce = fresh_nonce();
    if (!nonce) return std::nullopt;
    page.text.append(html, pos, next - pos);
    page.text += *nonce;
    (is_style ? page.style_nonces : page.script_nonces).push_back(*nonce);
    pos = next + (is_style ? kStyleNoncePlaceholder.size() : kScriptNoncePlaceholder.size());
  }
  page.text.append(html, pos, std::string::npos);
  return page;
}

}  // namespace ostrel::assets
