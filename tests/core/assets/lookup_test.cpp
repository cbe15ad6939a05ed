/*
 * Checks the path from a key to its record and from the record's compressed data to the original
 * bytes, with the fixture folder on disk as the reference. A key without a record gives nullptr or
 * nullopt, and damaged data gives nullopt.
 */
#include "core/assets/asset_lookup.h"

#include <gtest/gtest.h>

#include "fixture_files.h"

namespace ostrel::assets {
namespace {

TEST(AssetLookupTest, EveryFileIsFoundAndDecompressesToItsBytes) {
  const auto files = files_under(FIXTURE_DIR);
  const EmbeddedAssets& assets = fixture_assets();
  ASSERT_EQ(assets.table.size(), files.size());
  for (const auto& [key, bytes] : files) {
    const EmbeddedAsset* record = find_asset(assets, key);
    ASSERT_NE(record, nullptr) << key;
    EXPECT_EQ(record->key, key);
    EXPECT_EQ(asset_bytes(assets, key), bytes) << key;
  }
}

TEST(AssetLookupTest, TablesUseAboutFiveKeysPerDisplacementPair) {
  const EmbeddedAssets& assets = fixture_assets();
  // Adding 4 before dividing rounds up: 5 records need one pair, 6 need two.
  EXPECT_EQ(assets.params.displacements.size(), (assets.table.size() + 4) / 5);
  EXPECT_EQ(assets.pages.size(), 1u);
  EXPECT_EQ(assets.page_params.displacements.size(), 1u);
}

TEST(AssetLookupTest, KeysWithoutARecordFindNothing) {
  // These are near misses: a key must match in its leading slash, its case and its last byte.
  for (const char* key : {"", "/", "index.html", "/index.htm", "/INDEX.HTML", "/index.html/", "/assets",
                          "/assets/missing.js", "/index.html\n"}) {
    EXPECT_EQ(find_asset(fixture_assets(), key), nullptr) << key;
    EXPECT_EQ(asset_bytes(fixture_assets(), key), std::nullopt) << key;
  }
  EXPECT_EQ(find_asset(EmbeddedAssets{}, "/index.html"), nullptr);
}

TEST(AssetLookupTest, CorruptDataDoesNotDecompress) {
  // A copy, so that it can be cut short and extended below.
  const std::string good(find_asset(fixture_assets(), "/index.html")->data);
  ASSERT_TRUE(decompress_asset(good));
  EXPECT_EQ(decompress_asset(good.substr(0, good.size() / 2)), std::nullopt) << "truncated";
  EXPECT_EQ(decompress_asset(good + "extra"), std::nullopt) << "trailing bytes";
  EXPECT_EQ(decompress_asset("not brotli at all"), std::nullopt);
}

}  // namespace
}  // namespace ostrel::assets
