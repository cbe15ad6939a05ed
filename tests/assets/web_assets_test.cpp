/*
 * Compares the assets embedded in the binary with the files they were built from, and checks the
 * entry page both as served and as the built-in fallback. The expected files are read from disk at
 * run time, so the source folders must still be there and unchanged since the build.
 */
#include "platform/assets/web_assets.h"

#include <gtest/gtest.h>

#include "fixture_files.h"
#include "platform/assets/asset_lookup.h"
#include "platform/assets/serve_asset.h"

namespace ostrel {
namespace {

// The folder the build embedded: the web build when it has files, else the built-in page.
std::filesystem::path embedded_source() {
  std::error_code ec;
  // A missing or unreadable folder sets the error code instead of throwing, and the loop ends.
  // That counts as having no files and leads to the fallback.
  for (std::filesystem::recursive_directory_iterator it(WEB_DIST_DIR, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) return WEB_DIST_DIR;
  }
  return WEB_FALLBACK_DIR;
}

TEST(WebAssetsTest, EveryEmbeddedFileDecompressesToTheBuiltFile) {
  const auto files = files_under(embedded_source());
  const EmbeddedAssets& assets = embedded_web_assets();
  // The loop only walks the table, so this count is what catches a built file that was not
  // embedded.
  ASSERT_EQ(assets.table.size(), files.size()) << embedded_source();
  for (const EmbeddedAsset& record : assets.table) {
    const auto it = files.find(std::string(record.key));
    ASSERT_NE(it, files.end()) << record.key;
    EXPECT_EQ(decompress_asset(record.data), it->second) << record.key;
  }
}

TEST(WebAssetsTest, EntryPageBootsWithTheSplash) {
  const ServeResult r = serve_asset(embedded_web_assets(), "/", "default-src 'self'");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.response.key, "/index.html");
  EXPECT_NE(r.response.body.find("Loading Ostrel\xE2\x80\xA6"), std::string::npos);
  EXPECT_NE(r.response.body.find("id=\"root\""), std::string::npos);
  // The served page must not contain the raw placeholder any more.
  EXPECT_EQ(r.response.body.find(kStyleNoncePlaceholder), std::string::npos);
}

TEST(WebAssetsTest, BuiltInPageHasTheAppRootAndNoScript) {
  const std::string page = testing::read_file(std::filesystem::path(WEB_FALLBACK_DIR) / "index.html");
  EXPECT_NE(page.find("class=\"app\""), std::string::npos);
  EXPECT_NE(page.find("Loading Ostrel\xE2\x80\xA6"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
