/*
 * Covers the two steps from a request path to an embedded file. request_path_key() only rewrites
 * text and needs no assets, while resolve_asset_key() looks for a key that exists in the given
 * assets and falls back to the entry page.
 */
#include "core/assets/request_path.h"

#include <gtest/gtest.h>

#include "fixture_files.h"

namespace ostrel::assets {
namespace {

TEST(RequestPathTest, FormsTheKey) {
  struct Case {
    std::string path, key;
  };
  // Repeated and trailing slashes and single dots disappear, but a double dot stays in the key as
  // ordinary text.
  const std::vector<Case> cases = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/assets/style.css", "/assets/style.css"},
      {"/assets/style.css/", "/assets/style.css"},
      {"/assets//style.css", "/assets/style.css"},
      {"/assets/./style.css", "/assets/style.css"},
      {"/a%20b.txt", "/a b.txt"},
      {"/assets%2Fstyle.css", "/assets/style.css"},
      {"/%E2%80%A6", "/\xE2\x80\xA6"},
      {"/%ff", "/\xEF\xBF\xBD"},          // not UTF-8: a replacement character
      {"/x%C3", "/x\xEF\xBF\xBD"},        // cut-off sequence
      {"/%zz%4", "/%zz%4"},               // not escapes: kept as they are
      {"/../index.html", "/../index.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(request_path_key(c.path), c.key) << c.path;
}

TEST(RequestPathTest, ResolvesWithTheFallbackOrder) {
  struct Case {
    std::string path, key;
  };
  // about and docs have no record of their own name, so the .html file or the folder's index.html
  // answers. Unknown paths get /index.html.
  const std::vector<Case> cases = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/assets/style.css", "/assets/style.css"},
      {"/assets/style.css/", "/assets/style.css"},
      {"/about", "/about.html"},
      {"/about/", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/a%20b.txt", "/a b.txt"},
      {"/missing", "/index.html"},
      {"/assets/missing.js", "/index.html"},
      {"/../etc/passwd", "/index.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_asset_key(fixture_assets(), c.path), c.key) << c.path;
  // With no records even the entry page is missing, and the empty text reports that.
  EXPECT_EQ(resolve_asset_key(EmbeddedAssets{}, "/"), "");
}

}  // namespace
}  // namespace ostrel::assets
