/*
 * Checks the assets embedded in this build against the folder they came from. That folder is
 * either the web build or the built-in page, so embedded_source() picks it first and the
 * expectations are derived from its files. The tests then compare the decompressed records, the
 * served entry page and its policy with what is on disk.
 */
#include "core/assets/web_assets.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fixture_files.h"
#include "core/assets/asset_lookup.h"
#include "core/assets/serve_asset.h"

namespace ostrel::assets {
namespace {

// The folder the build embedded: the web build when it has files, else the built-in page.
std::filesystem::path embedded_source() {
  // With an error code, a missing web build ends the loop instead of throwing, and the fallback is
  // returned.
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(WEB_DIST_DIR, ec), end; !ec && it != end; it.increment(ec)) {
    // One regular file is enough. A tree of empty folders counts as having no build.
    if (it->is_regular_file()) return WEB_DIST_DIR;
  }
  return WEB_FALLBACK_DIR;
}

TEST(WebAssetsTest, EveryEmbeddedFileDecompressesToTheBuiltFile) {
  const auto files = files_under(embedded_source());
  const EmbeddedAssets& assets = embedded_web_assets();
  // The loop below only looks from records to files. The equal count makes sure that no file was
  // left out.
  ASSERT_EQ(assets.table.size(), files.size()) << embedded_source();
  for (const EmbeddedAsset& record : assets.table) {
    const auto it = files.find(std::string(record.key));
    ASSERT_NE(it, files.end()) << record.key;
    EXPECT_EQ(decompress_asset(record.data), it->second) << record.key;
  }
}

TEST(WebAssetsTest, EntryPageBootsWithTheSplash) {
  const Result<AssetResponse> r = serve_asset(embedded_web_assets(), "/", "default-src 'self'");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().key, "/index.html");
  EXPECT_NE(r.value().body.find("Loading Ostrel\xE2\x80\xA6"), std::string::npos);
  EXPECT_NE(r.value().body.find("id=\"root\""), std::string::npos);
  EXPECT_EQ(r.value().body.find(kStyleNoncePlaceholder), std::string::npos);
}

// Gives the sources of one directive as words, or an empty list when the directive is absent. The
// space after the name keeps script-src from matching a longer name such as script-src-elem.
std::vector<std::string> sources_in(const std::string& policy, const std::string& directive) {
  const auto start = policy.find(directive + " ");
  if (start == std::string::npos) return {};
  const auto end = policy.find(';', start);
  // For the last directive end is npos. The length is then far too large, and substr() stops at
  // the end of the text.
  std::istringstream in(policy.substr(start + directive.size(), end - start - directive.size()));
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

TEST(WebAssetsTest, EntryPagePolicyAddsScriptFilesThemeScriptAndOneStyleNonce) {
  const std::filesystem::path root = embedded_source();
  const Result<AssetResponse> r = serve_asset(embedded_web_assets(), "/index.html",
                                    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'");
  ASSERT_TRUE(r.ok()) << r.error();

  std::vector<std::string> want_scripts = {"'self'"};
  // files_under() returns a map sorted by key, which is also the order of the global hash list.
  for (const auto& [key, bytes] : files_under(root)) {
    if (key.ends_with(".js")) want_scripts.push_back(sha256sum_hash_source(root / key.substr(1)));
  }
  // The theme script is the page's one inline script, written without attributes.
  const std::string page = testing::read_file(root / "index.html");
  // The built-in page has no script, so this step is skipped for it. The 8 below is the length of
  // the opening tag.
  if (const auto open = page.find("<script>"); open != std::string::npos) {
    testing::TempDir tmp;
    const auto begin = open + 8;
    testing::write_file(tmp.path() / "theme.js", page.substr(begin, page.find("</script>", begin) - begin));
    want_scripts.push_back(sha256sum_hash_source(tmp.path() / "theme.js"));
  }
  EXPECT_EQ(sources_in(r.value().content_security_policy, "script-src"), want_scripts);

  const auto styles = sources_in(r.value().content_security_policy, "style-src");
  ASSERT_EQ(styles.size(), 3u) << r.value().content_security_policy;
  EXPECT_EQ(styles[0], "'self'");
  EXPECT_EQ(styles[1], "'unsafe-inline'");
  EXPECT_TRUE(styles[2].starts_with("'nonce-")) << styles[2];
  // Cuts off the 7 characters in front and the closing quote: 'nonce-42' has 10 characters, so
  // substr(7, 2) gives 42.
  EXPECT_NE(r.value().body.find("nonce=\"" + styles[2].substr(7, styles[2].size() - 8) + "\""), std::string::npos);
}

TEST(WebAssetsTest, BuiltInPageHasTheAppRootAndNoScript) {
  // Read from disk rather than from the embedded assets, so it is checked even when a web build
  // was embedded.
  const std::string page = testing::read_file(std::filesystem::path(WEB_FALLBACK_DIR) / "index.html");
  EXPECT_NE(page.find("class=\"app\""), std::string::npos);
  EXPECT_NE(page.find("Loading Ostrel\xE2\x80\xA6"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::assets
