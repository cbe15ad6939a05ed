/*
 * Compares the script hashes stored for the fixture folder with hashes from the sha256sum command,
 * so a mistake in the embedder's own hashing cannot confirm itself. Script files form a global
 * list, and csp_hashes_for() adds the inline scripts of one page after it.
 */
#include <gtest/gtest.h>

#include "fixture_files.h"
#include "core/assets/asset_lookup.h"

namespace ostrel::assets {
namespace {

std::vector<std::string> sources_of(const std::vector<CspHashSource>& list) {
  std::vector<std::string> out;
  for (const CspHashSource& s : list) {
    EXPECT_EQ(s.kind, CspSourceKind::kScript);
    // A source has 53 characters: 8 for the opening quote and sha256-, 44 of base64, and 1 for the
    // closing quote.
    EXPECT_EQ(s.source.size(), 53u) << s.source;
    out.emplace_back(s.source);
  }
  return out;
}

TEST(HashSourcesTest, GlobalListHasEveryScriptFileInKeyOrder) {
  const std::filesystem::path root = FIXTURE_DIR;
  const std::vector<std::string> want = {sha256sum_hash_source(root / "assets/app-1.js"),
                                         sha256sum_hash_source(root / "assets/window-2.js")};
  const auto& global = fixture_assets().global_hashes;
  EXPECT_EQ(sources_of({global.begin(), global.end()}), want);
}

TEST(HashSourcesTest, PageListAddsEachInlineScriptOfThePage) {
  testing::TempDir tmp;
  // The exact text between the tags; the commented-out script and the one
  // that only names a file have none.
  const std::vector<std::string> inline_texts = {"document.documentElement.dataset.theme = \"light\";",
                                                 "\n  window.second = 2;\n"};
  std::vector<std::string> want = sources_of(
      {fixture_assets().global_hashes.begin(), fixture_assets().global_hashes.end()});
  for (std::size_t i = 0; i < inline_texts.size(); ++i) {
    const auto file = tmp.path() / ("script" + std::to_string(i));
    // sha256sum reads a file, so the inline text is written out byte for byte, line breaks
    // included.
    testing::write_file(file, inline_texts[i]);
    want.push_back(sha256sum_hash_source(file));
  }
  EXPECT_EQ(sources_of(csp_hashes_for(fixture_assets(), "/index.html")), want);
  // Only a page with inline scripts has a record here, so about.html, which has none, is not
  // counted.
  EXPECT_EQ(fixture_assets().pages.size(), 1u);

  // Pages without inline scripts, and unknown keys, get the global list only.
  const std::vector<std::string> global = sources_of(csp_hashes_for(fixture_assets(), "/no-such-page.html"));
  EXPECT_EQ(global.size(), 2u);
  EXPECT_EQ(sources_of(csp_hashes_for(fixture_assets(), "/about.html")), global);
}

}  // namespace
}  // namespace ostrel::assets
