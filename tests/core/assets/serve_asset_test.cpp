/*
 * Follows a request from its path to the finished response: key, MIME type, body and content
 * security policy. For an HTML page, serve_asset() puts fresh nonces in place of the placeholders
 * and extends the base policy with those nonces and the page's script hashes; the other files come
 * back unchanged with an empty policy. Later tests call the nonce replacement and the policy
 * extension directly, for inputs the fixture pages do not offer.
 */
#include "core/assets/serve_asset.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "fixture_files.h"
#include "core/assets/asset_lookup.h"
#include "core/assets/content_policy.h"
#include "core/assets/page_nonce.h"

namespace ostrel::assets {
namespace {

// The expected policy of the index page repeats these directives in this order, with additions to
// script-src and style-src only.
constexpr std::string_view kBase =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
    "img-src 'self' data: blob:; connect-src 'self' ipc: ostrel-ipc://localhost https:";

// Gives the nonce of the first matching style tag, or an empty text when there is none, which is
// why callers check for empty before using it.
std::string nonce_in(const std::string& body) {
  std::smatch m;
  const std::regex attr("<style nonce=\"([^\"]*)\">");
  return std::regex_search(body, m, attr) ? m[1].str() : "";
}

TEST(ServeAssetTest, IndexPageGetsNonceAndHashSourcesInItsPolicy) {
  const Result<AssetResponse> r = serve_asset(fixture_assets(), "/", kBase);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().key, "/index.html");
  EXPECT_EQ(r.value().mime_type, "text/html");
  const std::string nonce = nonce_in(r.value().body);
  ASSERT_FALSE(nonce.empty());

  const auto hashes = csp_hashes_for(fixture_assets(), "/index.html");
  ASSERT_EQ(hashes.size(), 4u);  // two script files, two inline scripts
  // The hashes keep the order of csp_hashes_for(): script files first, then inline scripts. The
  // style nonce goes behind the sources style-src already had.
  const std::string want =
      "default-src 'self'; script-src 'self' " + std::string(hashes[0].source) + " " + std::string(hashes[1].source) +
      " " + std::string(hashes[2].source) + " " + std::string(hashes[3].source) +
      "; style-src 'self' 'unsafe-inline' 'nonce-" + nonce +
      "'; font-src 'self' data:; img-src 'self' data: blob:; connect-src 'self' ipc: ostrel-ipc://localhost https:";
  EXPECT_EQ(r.value().content_security_policy, want);
}

TEST(ServeAssetTest, NonceIsFreshDigitsAndReplacesThePlaceholder) {
  // A set drops repeats, so five entries after five requests mean that no nonce came twice.
  std::set<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    const Result<AssetResponse> r = serve_asset(fixture_assets(), "/index.html", kBase);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().body.find(kStyleNoncePlaceholder), std::string::npos);
    const std::string nonce = nonce_in(r.value().body);
    ASSERT_FALSE(nonce.empty());
    // Digits need no escaping, neither in the HTML attribute nor in the policy.
    EXPECT_TRUE(std::all_of(nonce.begin(), nonce.end(), [](char c) { return c >= '0' && c <= '9'; })) << nonce;
    seen.insert(nonce);
  }
  EXPECT_EQ(seen.size(), 5u);

  // Apart from the nonce the page is served as built.
  const Result<AssetResponse> r = serve_asset(fixture_assets(), "/index.html", kBase);
  std::string restored = r.value().body;
  const std::string nonce = nonce_in(restored);
  // Putting the placeholder back at one spot must give the file on disk again. A second replaced
  // placeholder or any other edit would leave a difference.
  restored.replace(restored.find(nonce), nonce.size(), kStyleNoncePlaceholder);
  EXPECT_EQ(restored, testing::read_file(std::filesystem::path(FIXTURE_DIR) / "index.html"));
}

TEST(ServeAssetTest, EveryPlaceholderGetsItsOwnNonce) {
  const std::string html = "<style nonce=\"" + std::string(kStyleNoncePlaceholder) + "\"></style><style nonce=\"" +
                           std::string(kStyleNoncePlaceholder) + "\"></style><script nonce=\"" +
                           std::string(kScriptNoncePlaceholder) + "\">x</script>";
  // The nonces are listed in the order of their placeholders, so style_nonces[0] belongs to the
  // first style tag. Styles and scripts are kept in separate lists because they extend different
  // directives.
  const auto page = replace_nonce_placeholders(html);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->style_nonces.size(), 2u);
  ASSERT_EQ(page->script_nonces.size(), 1u);
  EXPECT_NE(page->style_nonces[0], page->style_nonces[1]);
  EXPECT_EQ(page->text, "<style nonce=\"" + page->style_nonces[0] + "\"></style><style nonce=\"" +
                            page->style_nonces[1] + "\"></style><script nonce=\"" + page->script_nonces[0] +
                            "\">x</script>");
}

TEST(ServeAssetTest, OtherFilesAreServedAsTheyAreWithoutPolicy) {
  struct Case {
    std::string path, key, mime;
  };
  const std::vector<Case> cases = {
      {"/assets/style.css/", "/assets/style.css", "text/css"},
      {"/assets/app-1.js", "/assets/app-1.js", "text/javascript"},
      {"/assets/noise.bin", "/assets/noise.bin", "application/octet-stream"},
      {"/empty.txt", "/empty.txt", "text/plain"},
  };
  for (const Case& c : cases) {
    const Result<AssetResponse> r = serve_asset(fixture_assets(), c.path, kBase);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().key, c.key);
    EXPECT_EQ(r.value().mime_type, c.mime);
    // substr(1) drops the leading slash. With it the key would be an absolute path, and the /
    // operator would then discard the fixture folder.
    EXPECT_EQ(r.value().body, testing::read_file(std::filesystem::path(FIXTURE_DIR) / c.key.substr(1)));
    EXPECT_EQ(r.value().content_security_policy, "") << c.path;
  }
  // A page without inline scripts still gets the script files' sources.
  const Result<AssetResponse> about = serve_asset(fixture_assets(), "/about", kBase);
  ASSERT_TRUE(about.ok());
  EXPECT_NE(about.value().content_security_policy.find(std::string(fixture_assets().global_hashes[0].source)),
            std::string::npos);
}

TEST(ServeAssetTest, NothingToServeIsAnError) {
  const Result<AssetResponse> r = serve_asset(EmbeddedAssets{}, "/", kBase);
  EXPECT_FALSE(r.ok());
  // The message names the path as requested, not a key it was resolved to.
  EXPECT_EQ(r.error(), "Asset not found: /");
}

TEST(ContentPolicyTest, ExtendsOnlyTheDirectivesOfTheKindsPresent) {
  const std::vector<CspHashSource> script_hash = {{CspSourceKind::kScript, "'sha256-S'"}};
  const std::vector<CspHashSource> style_hash = {{CspSourceKind::kStyle, "'sha256-T'"}};
  struct Case {
    std::string base;
    std::vector<std::string> script_nonces, style_nonces;
    std::vector<CspHashSource> hashes;
    std::string want;
  };
  // With nothing to add, the policy stays as it is. An existing script-src without 'self' gains it
  // before the hash, and a missing one is appended at the end, starting with 'self'. Nonces come
  // before hashes, and the last case shows uneven spacing around sources and semicolons being
  // tidied.
  const std::vector<Case> cases = {
      {"default-src 'self'; script-src 'self'", {}, {}, {}, "default-src 'self'; script-src 'self'"},
      {"script-src https:", {}, {}, script_hash, "script-src https: 'self' 'sha256-S'"},
      {"default-src 'self'", {"7"}, {}, {}, "default-src 'self'; script-src 'self' 'nonce-7'"},
      {"style-src 'self' 'unsafe-inline'; script-src 'self'", {}, {"1", "2"}, style_hash,
       "style-src 'self' 'unsafe-inline' 'nonce-1' 'nonce-2' 'sha256-T'; script-src 'self'"},
      {"script-src  'self' ;style-src 'self'", {"3"}, {}, script_hash,
       "script-src 'self' 'nonce-3' 'sha256-S'; style-src 'self'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(extend_content_policy(c.base, c.script_nonces, c.style_nonces, c.hashes), c.want) << c.base;
  }
}

}  // namespace
}  // namespace ostrel::assets
