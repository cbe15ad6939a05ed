/*
 * Runs migrate_from_previous_version in a temporary home and checks what it returns, which marker
 * it leaves and what the new store then holds. EarlierFiles names the places where an old list may
 * lie, a test writes files there or in the data folder, and run_migration plays one program start
 * and gathers an Outcome. The marker carries state from one start to the next: once it exists a
 * later run returns false, while a run that ends in an error leaves none and so is tried again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "core/store/migration.h"
#include "core/store/profile_store.h"
#include "support/temp_home.h"

namespace ostrel::store {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempHome;

// Writes a file, creating its folders first.
void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  testing::write_file(path, content);
}

// The extra text is spliced in after the email, so it must begin with its own comma, as in
// ,"editor":"vim".
std::string profile_json(const std::string& id, const std::string& extra = "") {
  return "{\"id\":\"" + id + "\",\"name\":\"N " + id + "\",\"email\":\"" + id + "@example.org\"" + extra + "}";
}

// Ids are the prefix and an index from 0: list_json(2, "ad") holds ad0 and ad1, and a count of 0
// gives "[]".
std::string list_json(int count, const std::string& prefix = "p") {
  std::string body = "[";
  for (int i = 0; i < count; ++i) body += (i ? "," : "") + profile_json(prefix + std::to_string(i));
  return body + "]";
}

// The earlier version's three places, inside the temporary home.
struct EarlierFiles {
  // Builds paths and sets APPDATA but creates no file, so a candidate is absent until a test
  // writes it.
  explicit EarlierFiles(const TempHome& home)
      : mac(home.home() / "Library/Application Support/ostrel/profiles.json"),
        config(home.home() / ".config/ostrel/profiles.json"),
        appdata_dir(home.home() / "AppData" / "Roaming"),
        appdata(appdata_dir / "ostrel" / "profiles.json"),
        env("APPDATA", appdata_dir.string()) {}
  // Members are initialised in this order, not in that of the initialiser list: appdata is built
  // from appdata_dir, so appdata_dir must stay declared before it.
  fs::path mac, config, appdata_dir, appdata;
  ScopedEnv env;
};

// What one start leaves behind, flattened to plain values so that a table row can state it.
struct Outcome {
  std::string result;  // "true", "false" or the message
  std::string marker;  // "<none>" when absent
  // Stays empty when the store does not load as well as when it holds no profile; result and
  // store_exists tell these apart.
  std::vector<std::string> stored_ids;
  bool store_exists;
};

Outcome run_migration(const TempHome& home) {
  Result<bool> result = migrate_from_previous_version();
  Outcome outcome;
  outcome.result = result.ok() ? (result.value() ? "true" : "false") : result.error();
  fs::path marker = home.data_dir() / "migrated-from-electron";
  // fs::exists follows links, so a marker that is a dangling link counts as absent here.
  outcome.marker = fs::exists(marker) ? read_file(marker) : "<none>";
  // Looked up before load_profiles runs, so it shows what the migration left and not an effect of
  // the load below.
  outcome.store_exists = fs::exists(home.data_dir() / "profiles.json");
  if (Result<std::vector<model::Profile>> stored = load_profiles(); stored.ok()) {
    for (const model::Profile& p : stored.value()) outcome.stored_ids.push_back(p.id);
  }
  return outcome;
}

TEST(Migration, CandidatesInOrder) {
  TempHome home;
  EarlierFiles files(home);
  std::vector<fs::path> candidates = previous_version_candidates();
  EXPECT_EQ(candidates, (std::vector<fs::path>{files.mac, files.config, files.appdata}));
  // Hides the value set by files.env until the test ends; without APPDATA the third candidate is
  // left out rather than built from an empty path.
  ScopedEnv no_appdata("APPDATA", "", /*unset=*/true);
  EXPECT_EQ(previous_version_candidates().size(), 2u);
}

TEST(Migration, Outcomes) {
  using Ids = std::vector<std::string>;
  struct Case {
    std::string name;
    // Runs after the data folder exists and before the migration, so it can put files on both
    // sides.
    std::function<void(const TempHome&, const EarlierFiles&)> arrange;
    std::string result;
    std::string marker;
    Ids stored;
    bool store_exists;
  };
  const Case cases[] = {
      {"no earlier file", [](auto&, auto&) {}, "false", "no-source\n", {}, false},
      {"marker present, even empty",
       [](const TempHome& h, const EarlierFiles& f) {
         // The marker's presence settles the matter, not its content. The unparsable store beside
         // it proves that the store is not loaded first: that would give a parse error instead of
         // "false".
         write_file(h.data_dir() / "migrated-from-electron", "");
         write_file(h.data_dir() / "profiles.json", "not json");
         write_file(f.config, list_json(1));
       },
       "false", "", {}, true},
      {"store already holds a profile",
       [](const TempHome& h, const EarlierFiles& f) {
         // One stored profile is enough to keep the earlier list of two out, and the marker then
         // records the skip so that the question is not asked again.
         write_file(h.data_dir() / "profiles.json", list_json(1, "new"));
         write_file(f.config, list_json(2));
       },
       "false", "skipped-existing\n", {"new0"}, true},
      {"store holds an empty list",
       [](const TempHome& h, const EarlierFiles& f) {
         // An empty list counts as no store at all, so the earlier profiles may replace it.
         write_file(h.data_dir() / "profiles.json", "[]");
         write_file(f.config, list_json(2));
       },
       "true", "migrated\n", {"p0", "p1"}, true},
      {"empty candidate 2 passes to candidate 3",
       [](const TempHome&, const EarlierFiles& f) {
         // An empty list does not end the search; the next candidate is still tried.
         write_file(f.config, "[]");
         write_file(f.appdata, list_json(2, "ad"));
       },
       "true", "migrated\n", {"ad0", "ad1"}, true},
      {"malformed candidate 1 passes to candidate 3",
       [](const TempHome&, const EarlierFiles& f) {
         // Broken JSON is passed over like an empty list. A list that parses but breaks a profile
         // rule is treated otherwise, as the "emacs" case below shows.
         write_file(f.mac, "[{");
         write_file(f.appdata, list_json(1, "ad"));
       },
       "true", "migrated\n", {"ad0"}, true},
      {"first non-empty candidate wins",
       [](const TempHome&, const EarlierFiles& f) {
         // Lists are not merged: cfg0 stays out although its file is good.
         write_file(f.mac, list_json(1, "mac"));
         write_file(f.config, list_json(1, "cfg"));
       },
       "true", "migrated\n", {"mac0"}, true},
      {"a FIFO candidate is passed over",
       [](const TempHome&, const EarlierFiles& f) {
         fs::create_directories(f.mac.parent_path());
         // Opening a FIFO for reading waits until a writer appears, so a candidate opened without
         // a check of its type would hang the start here.
         ASSERT_EQ(mkfifo(f.mac.c_str(), 0600), 0);
         write_file(f.config, list_json(1, "cfg"));
       },
       "true", "migrated\n", {"cfg0"}, true},
      {"a rule broken in the earlier file",
       [](const TempHome&, const EarlierFiles& f) {
         // The list parses, so the migration stops with the rule's message instead of going on to
         // another candidate, and nothing is stored.
         write_file(f.config, "[" + profile_json("e", ",\"editor\":\"emacs\"") + "]");
       },
       "Editor must be one of: vim, nano, code, atom, sublime, subl, notepad, notepad++", "<none>", {}, false},
      {"too many profiles",
       [](const TempHome&, const EarlierFiles& f) { write_file(f.config, list_json(501)); },
       "Too many profiles (max 500)", "<none>", {}, false},
      {"the new store cannot be loaded",
       [](const TempHome& h, const EarlierFiles& f) {
         // This is valid JSON but not a list of profiles. The load error must come back as it is:
         // taking the store for empty would write over a file that the user might still mend.
         write_file(h.data_dir() / "profiles.json", "[1]");
         write_file(f.config, list_json(1));
       },
       "Failed to parse profiles: invalid type: integer `1`, expected struct Profile at line 1 column 2", "<none>",
       {}, true},
      {"the marker cannot be written",
       [](const TempHome& h, const EarlierFiles&) {
         fs::create_directories(h.data_dir());
         // The link's target folder does not exist, so the marker looks absent, and writing
         // through the link then fails with ENOENT. The failure is reported even though there was
         // nothing to migrate.
         fs::create_symlink(h.home() / "no" / "such" / "folder", h.data_dir() / "migrated-from-electron");
       },
       "Failed to write migration marker: No such file or directory", "<none>", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new home for each case, since a marker left by one case would settle the next. It is
    // declared before files, so APPDATA is restored before the home goes away.
    TempHome home;
    EarlierFiles files(home);
    fs::create_directories(home.data_dir());
    c.arrange(home, files);
    Outcome outcome = run_migration(home);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.marker, c.marker);
    EXPECT_EQ(outcome.stored_ids, c.stored);
    EXPECT_EQ(outcome.store_exists, c.store_exists);
  }
}

TEST(Migration, ACandidateThatCannotBeReadIsTriedAgainAtTheNextStart) {
  struct Case {
    std::string name;
    std::function<void(const EarlierFiles&)> arrange;  // makes candidate 2 unreadable
    std::string reason;
  };
  const Case cases[] = {
      {"larger than the bounded read",
       [](const EarlierFiles& f) {
         // The padding alone fills the limit, so the list's own bytes push the file over it.
         // Spaces after the list keep the JSON valid, which leaves the size as the one reason to
         // refuse it.
         write_file(f.config, list_json(1) + std::string(kMaxProfilesFileBytes, ' '));
       },
       "larger than 5242880 bytes"},
      {"a dangling link",
       [](const EarlierFiles& f) {
         fs::create_directories(f.config.parent_path());
         // The link itself exists while its target does not. That is reported as a failed read,
         // not taken for a missing candidate, because the target may come back later.
         fs::create_symlink(f.config.parent_path() / "gone.json", f.config);
       },
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    EarlierFiles files(home);
    c.arrange(files);
    Outcome unread = run_migration(home);
    // Passing over this candidate would end in the "no-source" marker and lose the list for good,
    // so the run fails and names the path.
    EXPECT_EQ(unread.result, "Could not read " + files.config.string() + ": " + c.reason);
    EXPECT_EQ(unread.marker, "<none>");
    EXPECT_FALSE(unread.store_exists);

    // Removes the link itself in the second case, so the new list becomes a regular file and is
    // not written through to gone.json.
    fs::remove(files.config);
    write_file(files.config, list_json(2));
    Outcome next = run_migration(home);
    EXPECT_EQ(next.result, "true");
    EXPECT_EQ(next.stored_ids, (std::vector<std::string>{"p0", "p1"}));
  }
}

TEST(Migration, ANewStoreThatIsADanglingLinkIsNotEmpty) {
  TempHome home;
  EarlierFiles files(home);
  write_file(files.config, list_json(1));
  fs::create_directories(home.data_dir());
  const fs::path store = home.data_dir() / "profiles.json";
  fs::create_symlink(home.home() / "unmounted" / "profiles.json", store);

  Outcome outcome = run_migration(home);
  // If the dangling link were taken for a missing store, the migration would store its list there;
  // the load error stops it first.
  EXPECT_EQ(outcome.result, "Failed to read profiles: No such file or directory");
  EXPECT_EQ(outcome.marker, "<none>");
  // The link still points to its old target, so the store is found again once that target returns.
  EXPECT_EQ(fs::read_symlink(store), home.home() / "unmounted" / "profiles.json");
}

TEST(Migration, InvalidPushDefaultIsDroppedAndTheFileStoredOnce) {
  TempHome home;
  EarlierFiles files(home);
  // "Simple" differs from the accepted "simple" by its capital. This one field is dropped and the
  // rest of the profile is kept, where a bad editor fails the whole run.
  write_file(files.config, "[" + profile_json("a", ",\"pushDefault\":\"Simple\",\"colorUi\":\"auto\"") + "]");
  ASSERT_EQ(run_migration(home).result, "true");
  Result<std::vector<model::Profile>> stored = load_profiles();
  ASSERT_TRUE(stored.ok());
  ASSERT_EQ(stored.value().size(), 1u);
  EXPECT_FALSE(stored.value()[0].push_default.has_value());
  EXPECT_EQ(stored.value()[0].color_ui, "auto");
  EXPECT_EQ(read_file(home.data_dir() / "profiles.json").find("pushDefault"), std::string::npos);

  // Settled: a later start changes nothing even when new earlier files appear.
  write_file(files.mac, list_json(3));
  // The mac file comes first in the candidate order and holds three profiles, so it would win if
  // the marker did not stop the run.
  Outcome again = run_migration(home);
  EXPECT_EQ(again.result, "false");
  EXPECT_EQ(again.stored_ids, std::vector<std::string>{"a"});
}

TEST(Migration, AFailedRunIsRetriedAtTheNextStart) {
  TempHome home;
  EarlierFiles files(home);
  write_file(files.config, "[" + profile_json("e", ",\"editor\":\"emacs\"") + "]");
  const std::string editor_message = "Editor must be one of: vim, nano, code, atom, sublime, subl, notepad, notepad++";
  // The second round shows that the first failure left nothing behind that changes the outcome.
  for (int start = 0; start < 2; ++start) {
    Outcome failed = run_migration(home);
    EXPECT_EQ(failed.result, editor_message);
    EXPECT_EQ(failed.marker, "<none>");
  }
  // Once the earlier file keeps the rules, the same start sequence goes through without any other
  // cleaning up.
  write_file(files.config, "[" + profile_json("e", ",\"editor\":\"vim\"") + "]");
  Outcome fixed = run_migration(home);
  EXPECT_EQ(fixed.result, "true");
  EXPECT_EQ(fixed.marker, "migrated\n");
}

}  // namespace
}  // namespace ostrel::store
