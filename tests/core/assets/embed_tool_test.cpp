/*
 * Runs the built embedding tool through a shell and checks its exit status, its messages, the C++
 * source it writes and the depfile that lets the build notice changed inputs. The successful runs
 * lay out a small tree in a temporary folder, pass its paths through embed() and read the written
 * files back from disk. dep_entries() turns a depfile into a set, so neither the order of its
 * entries nor its line breaks matter.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "fixture_files.h"

namespace ostrel::assets {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  // Starts non-zero so that a status nobody filled in does not read as success.
  int status = -1;
  std::string output;
};

// The paths a depfile names after its target.
std::set<std::string> dep_entries(const std::string& depfile) {
  std::set<std::string> out;
  // The target ends at the first colon. Without a colon, npos + 1 wraps to 0 and the whole text is
  // read. Splitting at white space would break a path with a space into several entries.
  std::istringstream in(depfile.substr(depfile.find(':') + 1));
  std::string word;
  while (in >> word) {
    // A lone backslash continues the line in Make syntax and is no path.
    if (word != "\\") out.insert(word);
  }
  return out;
}

ToolRun embed(const std::string& args) {
  ToolRun run;
  // The arguments reach the shell as written, so callers quote their paths. 2>&1 puts error
  // messages into output too.
  run.output = testing::shell_output(std::string("'") + EMBED_TOOL + "' " + args + " 2>&1", &run.status);
  return run;
}

TEST(EmbedToolTest, DepfileNamesEveryFileAndFolderRead) {
  testing::TempDir tmp;
  const fs::path dist = tmp.path() / "web" / "dist";
  fs::create_directories(dist / "assets");
  testing::write_file(dist / "index.html", "<p>x</p>");
  testing::write_file(dist / "assets" / "a.js", "1");
  const ToolRun run = embed("--dist '" + dist.string() + "' --fallback '" + tmp.path().string() + "' --out '" +
                        (tmp.path() / "out.cpp").string() + "' --symbol web --depfile '" +
                        (tmp.path() / "out.d").string() + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string dep = testing::read_file(tmp.path() / "out.d");
  EXPECT_TRUE(dep.starts_with((tmp.path() / "out.cpp").string() + ":")) << dep;
  // Folders are listed besides files because a new file changes only its folder's timestamp. The
  // fallback is absent, since dist had files.
  EXPECT_EQ(dep_entries(dep), (std::set<std::string>{dist.string(), (dist / "assets").string(),
                                                       (dist / "index.html").string(),
                                                       (dist / "assets" / "a.js").string()}));
  EXPECT_NE(testing::read_file(tmp.path() / "out.cpp").find("const EmbeddedAssets& web()"), std::string::npos);
}

TEST(EmbedToolTest, MissingWebBuildFallsBackAndWatchesForItsArrival) {
  testing::TempDir tmp;
  const fs::path fallback = tmp.path() / "fallback";
  fs::create_directories(fallback);
  testing::write_file(fallback / "index.html", "<p>built in</p>");
  const fs::path dist = tmp.path() / "web" / "dist";
  // Only the parent of dist exists, so the depfile must name that parent to notice dist appearing
  // later.
  fs::create_directories(dist.parent_path());
  const std::string out = (tmp.path() / "out.cpp").string();
  const ToolRun run = embed("--dist '" + dist.string() + "' --fallback '" + fallback.string() + "' --out '" + out +
                        "' --symbol web --depfile '" + out + ".d'");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string dep = testing::read_file(out + ".d");
  EXPECT_EQ(dep_entries(dep), (std::set<std::string>{dist.parent_path().string(), fallback.string(),
                                                       (fallback / "index.html").string()}));
  EXPECT_NE(testing::read_file(out).find("Generated at build time from fallback"), std::string::npos);

  // Without a fallback there is nothing to embed.
  const ToolRun bare = embed("--dist '" + dist.string() + "' --out '" + out + "' --symbol web");
  EXPECT_NE(bare.status, 0);
  EXPECT_NE(bare.output.find("no file in"), std::string::npos) << bare.output;
}

TEST(EmbedToolTest, BadArgumentsFail) {
  for (const char* args : {"", "--dist x", "--dist x --out y", "--dist x --out y --symbol z --bogus 1",
                           "--dist x --out y --symbol"}) {
    EXPECT_NE(embed(args).status, 0) << args;
  }
}

}  // namespace
}  // namespace ostrel::assets
