/*
 * Checks how sync_folder_rules turns a list of profiles into git include files and into the
 * includeIf rules of the global config that lead to them. Each test works in a temporary home,
 * syncs lists that are mostly built by bound(), and looks at the outcome from two sides: the files
 * and rules as text, and the identity git itself gives a repository. Git lets the last value it
 * reads win, so much depends on where a rule stands in the global file. The failure tests break
 * git, its lock, the disk or the includes folder and compare the state before and after. The last
 * tests go through sync_folder_rules_from, which gets the list from a loader and prints problems
 * to standard error.
 */
#include "core/git/folder_rules.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "core/store/profile_store.h"
#include "git_fixture.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;
using testing::git;
using testing::repo_email;
using testing::GitStandIn;
using testing::TempHome;
using Lines = std::vector<std::string>;

// What a sync reported; nothing when it went well.
std::optional<std::string> reported(const Status& synced) {
  // Success becomes nullopt, so one EXPECT_EQ covers both outcomes and prints the warning text
  // when a sync unexpectedly reports something.
  if (synced.ok()) return std::nullopt;
  return synced.error();
}

// The name is derived from the id, so "w" gives "Name of w", the text that the warnings and commit
// authors below are compared with. It is built from p.id because the parameter has already been
// moved from. An empty folder list still sets directories, to an empty vector.
model::Profile bound(std::string id, std::string email, std::vector<std::string> folders) {
  model::Profile p;
  p.id = std::move(id);
  p.name = "Name of " + p.id;
  p.email = std::move(email);
  p.directories = std::move(folders);
  return p;
}

// The folder rules as sorted "key=value" lines.
Lines folder_rules() {
  Lines lines;
  for (const std::string& line : testing::global_config_lines()) {
    // Git lists section and variable names in lower case but keeps the case of the part between
    // them, hence "includeif.gitdir:~/oss/.path". The user's own rules are listed along with those
    // of the sync. Since the lines are sorted, they say nothing about the order in the file; tests
    // about order check an identity or the raw text instead.
    if (line.starts_with("includeif.")) lines.push_back(line);
  }
  return lines;
}

// Git ends a printed value with a newline, which has to go before the value can be compared with a
// plain string.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// A missing folder gives the same empty list as an empty one, so a test that needs the difference
// asks fs::exists itself. The names are sorted because a directory iterator promises no order.
Lines files_in(const fs::path& folder) {
  Lines names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SyncFolderRules, RepositoriesUnderABoundFolderTakeItsIdentity) {
  TempHome home;
  git({"config", "--global", "user.email", "global@example.org"});
  // This file is never created. Git skips an include whose file is missing, so the rule changes no
  // identity and only has to survive the syncs untouched.
  fs::path mine = home.home() / "mine.gitconfig";
  git({"config", "--global", "includeIf.gitdir:/elsewhere/.path", mine.string()});
  fs::path work = home.home() / "Work";
  fs::path oss = home.home() / "oss";

  // Three spellings at once: a full path that already ends in a slash, a path from the home
  // folder, and no folder at all. The rules expected below end in exactly one slash, keep the "~"
  // as typed, and leave out the third profile.
  std::vector<model::Profile> profiles = {bound("work", "work@example.org", {work.string() + "/"}),
                                   bound("oss", "oss@example.org", {"~/oss"}), bound("plain", "p@x.org", {})};
  profiles[0].editor = "code";
  ASSERT_EQ(reported(sync_folder_rules(profiles)), std::nullopt);
  // Twice: every sync rebuilds the same state.
  ASSERT_EQ(reported(sync_folder_rules(profiles)), std::nullopt);

  EXPECT_EQ(repo_email(work / "api"), "work@example.org");
  // Letter case counts here: "~/WORK" and "~/work" are other folders.
  EXPECT_EQ(repo_email(home.home() / "WORK" / "case"), "global@example.org");
  EXPECT_EQ(repo_email(home.home() / "work" / "lower"), "global@example.org");
  EXPECT_EQ(repo_email(oss / "lib"), "oss@example.org");
  // "Workshop" starts with "Work", but the rule's pattern ends in a slash and so takes in only
  // what lies below the folder, not names that begin alike.
  EXPECT_EQ(repo_email(home.home() / "Workshop"), "global@example.org");
  EXPECT_EQ(repo_email(home.home() / "other"), "global@example.org");

  const fs::path includes = home.data_dir() / "includes";
  EXPECT_EQ(folder_rules(), (Lines{
                                "includeif.gitdir:/elsewhere/.path=" + mine.string(),
                                "includeif.gitdir:" + work.string() + "/.path=" + (includes / "work.gitconfig").string(),
                                "includeif.gitdir:~/oss/.path=" + (includes / "oss.gitconfig").string(),
                            }));
  EXPECT_EQ(files_in(includes), (Lines{"oss.gitconfig", "work.gitconfig"}));
  // The editor "code" is stored as "code --wait", so that git waits until the message has been
  // edited. Without a key the file still sets the ssh command to plain "ssh", which overrides a
  // command with some other key that the global config may hold.
  EXPECT_EQ(git({"config", "--file", (includes / "work.gitconfig").string(), "--list"}),
            "user.name=Name of work\nuser.email=work@example.org\ncore.editor=code --wait\ncore.sshcommand=ssh\n");
}

TEST(SyncFolderRules, WithoutFoldersRunsNoGitAndCleansUpLeftovers) {
  TempHome home;
  GitStandIn recorder;
  std::vector<model::Profile> none = {bound("a", "a@x.org", {})};
  EXPECT_EQ(reported(sync_folder_rules(none)), std::nullopt);
  // With no folder bound and no includes folder left from earlier, there is nothing to add or to
  // clean up, so the sync must neither start git nor create its data folder.
  EXPECT_EQ(recorder.calls(), Lines{});
  EXPECT_FALSE(fs::exists(home.data_dir()));

  ASSERT_EQ(reported(sync_folder_rules({bound("a", "a@x.org", {"/srv/a"})})), std::nullopt);
  git({"config", "--global", "includeIf.gitdir:/mine/.path", "/home/mine.gitconfig"});
  // A file no sync wrote does not keep the folder alive: once no profile has folders, the includes
  // folder goes with all it holds. The user's rule stays, as its path leads elsewhere.
  testing::write_file(home.data_dir() / "includes" / "stray.txt", "x");
  EXPECT_EQ(reported(sync_folder_rules(none)), std::nullopt);
  EXPECT_EQ(folder_rules(), (Lines{"includeif.gitdir:/mine/.path=/home/mine.gitconfig"}));
  EXPECT_FALSE(fs::exists(home.data_dir() / "includes"));
}

TEST(SyncFolderRules, CollidingIdsKeepSeparateIdentities) {
  TempHome home;
  fs::path first = home.home() / "first";
  fs::path second = home.home() / "second";
  // Both ids come down to the file name "a_b", because the dot is replaced. Without the "-2" given
  // to one of them, the two profiles would share a file and one folder would take the other's
  // identity.
  ASSERT_EQ(reported(sync_folder_rules({bound("a.b", "dot@x.org", {first.string()}),
                                        bound("a_b", "underscore@x.org", {second.string()})})),
            std::nullopt);
  EXPECT_EQ(repo_email(first / "r"), "dot@x.org");
  EXPECT_EQ(repo_email(second / "r"), "underscore@x.org");
  EXPECT_EQ(files_in(home.data_dir() / "includes"), (Lines{"a_b-2.gitconfig", "a_b.gitconfig"}));
}

TEST(SyncFolderRules, ProblemsBecomeWarningsAndOtherProfilesStillSync) {
  TempHome home;
  fs::path good = home.home() / "good";
  fs::path elsewhere = home.home() / "broken";
  model::Profile broken = bound("broken", "b@x.org", {elsewhere.string()});
  broken.ssh_key = "~/.ssh/gone";
  // Only the middle folder is usable. The other two each add a warning, joined by a middle dot in
  // list order after the one of the profile before, and yet the good folder must still get its
  // rule.
  model::Profile mixed = bound("mixed", "m@x.org", {"relative/dir", good.string(), "C:\\Work\\Repos\\"});
  // A backslash is part of a file name here: read as a separator it would
  // bind another folder, so the folder is refused.
  EXPECT_EQ(reported(sync_folder_rules({broken, mixed})),
            "SSH key file does not exist \xC2\xB7 Folder path must be absolute: relative/dir \xC2\xB7 "
            "Folder path must not contain a backslash: C:\\Work\\Repos\\");
  const fs::path includes = home.data_dir() / "includes";
  EXPECT_EQ(files_in(includes), (Lines{"broken.gitconfig", "mixed.gitconfig"}));
  EXPECT_EQ(folder_rules(), (Lines{
                                "includeif.gitdir:" + elsewhere.string() + "/.path=" + (includes / "broken.gitconfig").string(),
                                "includeif.gitdir:" + good.string() + "/.path=" + (includes / "mixed.gitconfig").string(),
                            }));
  EXPECT_EQ(repo_email(good / "r"), "m@x.org");
  EXPECT_EQ(repo_email(elsewhere / "r"), "b@x.org");
}

TEST(SyncFolderRules, GitFailuresBecomeWarnings) {
  TempHome home;
  {
    GitStandIn failing("user.email");  // fails writing the include file's entry
    EXPECT_EQ(reported(sync_folder_rules({bound("w", "w@x.org", {"/srv/w"})})),
              "Could not write user.email for \"Name of w\"");
    // Neither a half-written file nor a rule may remain: a rule without its include file would be
    // skipped by git, and the folder would quietly take the global identity.
    EXPECT_EQ(files_in(home.data_dir() / "includes"), Lines{});
    EXPECT_EQ(folder_rules(), Lines{});
  }
  ASSERT_EQ(reported(sync_folder_rules({bound("w", "w@x.org", {"/srv/w"})})), std::nullopt);
  const std::string before = testing::read_file(home.git_config());
  const Lines rules = folder_rules();
  ASSERT_EQ(rules.size(), 1u);
  {
    // The global file cannot be read as git lists it: its failure is the warning.
    GitStandIn failing("--show-origin");
    // The folder differs from the synced one, so the sync cannot stop at "nothing to do" and has
    // to get as far as the global file. The same holds for the lock case below.
    EXPECT_EQ(reported(sync_folder_rules({bound("w", "w@x.org", {"/srv/w2"})})),
              "Could not read " + home.git_config().string() + ": git lists it otherwise");
    EXPECT_EQ(testing::read_file(home.git_config()), before);
  }
  {
    // Another program holds git's lock of the file until the sync gives up.
    const std::string lock = home.git_config().string() + ".lock";
    testing::write_file(lock, "");
    EXPECT_EQ(reported(sync_folder_rules({bound("w", "w@x.org", {"/srv/w2"})})),
              "Could not write " + home.git_config().string() + ": another program holds " + lock);
    EXPECT_EQ(testing::read_file(home.git_config()), before);
    fs::remove(lock);
  }
  EXPECT_EQ(folder_rules(), rules);
  testing::NoGitOnPath no_git;
  // The include file and then the global file fail alike: said once.
  EXPECT_EQ(reported(sync_folder_rules({bound("w", "changed@x.org", {"/srv/w"})})),
            "Failed to run git: No such file or directory");
}

// Everything a sync may change: the global file and every include file.
std::string rules_and_includes(const TempHome& home) {
  std::string state = testing::read_file(home.git_config());
  const fs::path includes = home.data_dir() / "includes";
  for (const std::string& name : files_in(includes)) {
    // The name goes in front of each file's content, so a file that was added, renamed or removed
    // changes the snapshot as much as an edited one. The sorted names make two snapshots of the
    // same state equal.
    state += "\n== " + name + "\n" + testing::read_file(includes / name);
  }
  return state;
}

TEST(SyncFolderRules, AnUnchangedListRunsOnlyTheListingOfTheRules) {
  TempHome home;
  git({"config", "--global", "user.name", "Global"});
  git({"config", "--global", "user.email", "global@x.org"});
  const fs::path w = home.home() / "work";
  const fs::path o = home.home() / "oss";
  model::Profile work = bound("work", "work@x.org", {w.string(), (home.home() / "more").string()});
  work.editor = "code";
  std::vector<model::Profile> profiles = {work, bound("oss", "oss@x.org", {o.string()})};
  ASSERT_EQ(reported(sync_folder_rules(profiles)), std::nullopt);
  const std::string before = rules_and_includes(home);

  GitStandIn recorder;
  EXPECT_EQ(reported(sync_folder_rules(profiles)), std::nullopt);
  const fs::path includes = home.data_dir() / "includes";
  // The one call needed to learn the current rules. It follows includes and names the file each
  // value came from; a sync that finds everything in place must stop here, without a write or a
  // second call.
  const std::string listing = "[config][--global][--includes][--show-origin][--null][--list]";
  EXPECT_EQ(recorder.calls(), Lines{listing});
  EXPECT_EQ(rules_and_includes(home), before);
  EXPECT_EQ(testing::commit_author(w / "r"), "Name of work <work@x.org>");
  EXPECT_EQ(testing::commit_author(o / "r"), "Name of oss <oss@x.org>");

  // A file changed behind the sync's back is written again.
  testing::write_file(includes / "oss.gitconfig", "[user]\n\temail = someone@else.org\n");
  EXPECT_EQ(reported(sync_folder_rules(profiles)), std::nullopt);
  EXPECT_EQ(rules_and_includes(home), before);
  EXPECT_EQ(testing::commit_author(o / "r2"), "Name of oss <oss@x.org>");

  // A change of the rules alone costs the listing and one check of the draft.
  recorder.clear_calls();
  // One more folder leaves the identity of "oss" as it was, so its include file needs no writing
  // and only the global file changes.
  profiles[1].directories->push_back((home.home() / "lib").string());
  EXPECT_EQ(reported(sync_folder_rules(profiles)), std::nullopt);
  const Lines calls = recorder.calls();
  ASSERT_EQ(calls.size(), 2u) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls[0], listing);
  // The draft's path is not fixed, so only the arguments around it are compared. Git reads the
  // draft back before it takes the place of the global file.
  EXPECT_TRUE(calls[1].starts_with("[config][--file][") && calls[1].ends_with("][--null][--list]")) << calls[1];
  EXPECT_EQ(testing::commit_author(home.home() / "lib" / "r"), "Name of oss <oss@x.org>");
}

// Each case binds the outer folder ~/work to A and the inner ~/work/oss to
// B, through the saves given; the innermost bound folder must win.
TEST(SyncFolderRules, TheInnermostBoundFolderWinsWhateverTheOrder) {
  struct Case {
    const char* name;
    // For example {{"B"}, {"B", "A"}} syncs B alone and then B with A. Every save passes the whole
    // list, so the later one starts from the rules the earlier one left and has to put A's rule in
    // front of B's.
    std::vector<std::vector<const char*>> saves;  // per save, the profiles in list order
  };
  const Case cases[] = {
      {"inner saved first, outer added later", {{"B"}, {"B", "A"}}},
      {"both at once, inner listed first", {{"B", "A"}}},
      {"list reordered", {{"A", "B"}, {"B", "A"}}},
      {"outer added in front of a bound inner", {{"B"}, {"A", "B"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    git({"config", "--global", "user.name", "Global"});
    git({"config", "--global", "user.email", "global@x.org"});
    // The inner folder spelt out in full, the outer from the home folder.
    const fs::path inner = home.home() / "work" / "oss";
    // Since one path starts with "~" and the other with the full home folder, the nesting does not
    // show from comparing the two texts as they stand.
    auto profile_of = [&](const std::string& which) {
      return which == "A" ? bound("A", "a@x.org", {"~/work"}) : bound("B", "b@x.org", {inner.string()});
    };
    for (const auto& save : c.saves) {
      std::vector<model::Profile> list;
      for (const char* which : save) list.push_back(profile_of(which));
      ASSERT_EQ(reported(sync_folder_rules(list)), std::nullopt);
    }
    // Both rules match this repository, and git takes the last value it reads. B can only win when
    // its rule stands behind A's, whatever the order of the list.
    EXPECT_EQ(testing::commit_author(inner / "r"), "Name of B <b@x.org>");
    EXPECT_EQ(testing::commit_author(home.home() / "work" / "r"), "Name of A <a@x.org>");
    EXPECT_EQ(testing::commit_author(home.home() / "r"), "Global <global@x.org>");
  }
}

TEST(SyncFolderRules, OnePlaceBoundTwiceTakesTheLaterProfileOfTheList) {
  TempHome home;
  const fs::path work = home.home() / "work";
  // The two spellings give two different rules that match the same repositories, so neither
  // replaces the other and the one further down decides. The second sync lists the same profiles
  // the other way round, so the rules have to change places although their texts stay the same.
  ASSERT_EQ(reported(sync_folder_rules({bound("A", "a@x.org", {"~/work"}), bound("B", "b@x.org", {work.string()})})),
            std::nullopt);
  EXPECT_EQ(testing::commit_author(work / "r"), "Name of B <b@x.org>");
  ASSERT_EQ(reported(sync_folder_rules({bound("B", "b@x.org", {work.string()}), bound("A", "a@x.org", {"~/work"})})),
            std::nullopt);
  EXPECT_EQ(testing::commit_author(work / "r2"), "Name of A <a@x.org>");
}

// A key file that is gone must not keep the profile's earlier identity in
// its folders; a push then fails on the missing key instead of going out
// with another one.
TEST(SyncFolderRules, AProfileWhoseKeyFileIsGoneStillTakesItsCurrentValues) {
  TempHome home;
  const fs::path key = home.home() / ".ssh" / "id_work";
  testing::make_file(key);
  const fs::path work = home.home() / "work";
  model::Profile a = bound("A", "old@x.org", {"~/work"});
  a.ssh_key = "~/.ssh/id_work";
  ASSERT_EQ(reported(sync_folder_rules({a})), std::nullopt);
  ASSERT_EQ(testing::commit_author(work / "r"), "Name of A <old@x.org>");

  fs::remove(key);
  a.email = "new@x.org";
  // The warning does not mean that the change was dropped: the new address is in the include file
  // all the same, as the next check shows.
  EXPECT_EQ(reported(sync_folder_rules({a})), "SSH key file does not exist");
  EXPECT_EQ(testing::commit_author(work / "r"), "Name of A <new@x.org>");
  const fs::path include = home.data_dir() / "includes" / "A.gitconfig";
  // The "~" of the profile is expanded to the full path, in quotes in case it holds spaces.
  // IdentitiesOnly keeps ssh from offering other keys of an agent, so the push cannot go out under
  // another account.
  EXPECT_EQ(git({"config", "--file", include.string(), "core.sshCommand"}),
            "ssh -i '" + key.string() + "' -o IdentitiesOnly=yes\n");
}

TEST(SyncFolderRules, RulesEndAfterAUserSectionWrittenLaterAlsoWhenAKeyFileIsGone) {
  TempHome home;
  const fs::path work = home.home() / "work";
  model::Profile a = bound("A", "a@x.org", {work.string()});
  a.ssh_key = "~/.ssh/id_gone";
  ASSERT_EQ(reported(sync_folder_rules({a})), "SSH key file does not exist");
  // An activation that creates the [user] section puts it after the rule.
  git({"config", "--global", "user.name", "Global"});
  git({"config", "--global", "user.email", "global@x.org"});
  // The rule now stands before [user], whose values would win. The warning about the key must not
  // end the sync early, since moving the rule behind [user] is what brings the identity back.
  EXPECT_EQ(reported(sync_folder_rules({a})), "SSH key file does not exist");
  EXPECT_EQ(testing::commit_author(work / "r"), "Name of A <a@x.org>");
}

// The application's other files keep their permissions when replaced;
// include files too (they are replaced as every other stored file is).
TEST(SyncFolderRules, AReplacedIncludeFileKeepsItsPermissions) {
  TempHome home;
  const fs::path work = home.home() / "work";
  ASSERT_EQ(reported(sync_folder_rules({bound("A", "a@x.org", {work.string()})})), std::nullopt);
  const fs::path include = home.data_dir() / "includes" / "A.gitconfig";
  // Owner only, which is narrower than what the common umask of 022 gives a new file. A
  // replacement created with default permissions would therefore show in the check below.
  fs::permissions(include, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(reported(sync_folder_rules({bound("A", "new@x.org", {work.string()})})), std::nullopt);
  EXPECT_EQ(fs::status(include).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(testing::commit_author(work / "r"), "Name of A <new@x.org>");
  // The exact listing also proves that no temporary file from the replacement was left beside the
  // include file.
  EXPECT_EQ(files_in(home.data_dir() / "includes"), Lines{"A.gitconfig"});
}

TEST(SyncFolderRules, ARuleMovesBehindGlobalEntriesWrittenAfterIt) {
  TempHome home;
  fs::path work = home.home() / "work";
  fs::path mine = home.home() / "mine.gitconfig";
  git({"config", "--global", "includeIf.gitdir:/before/.path", mine.string()});
  const std::vector<model::Profile> profiles = {bound("w", "w@x.org", {work.string()})};
  ASSERT_EQ(reported(sync_folder_rules(profiles)), std::nullopt);
  // An activation that creates the [user] section puts it after the rule.
  git({"config", "--global", "user.email", "global@x.org"});
  // Confirms the starting point: the [user] section behind the rule overrides it. Without this
  // check the test could pass with nothing to repair.
  ASSERT_EQ(repo_email(work / "r"), "global@x.org");

  ASSERT_EQ(reported(sync_folder_rules(profiles)), std::nullopt);
  EXPECT_EQ(repo_email(work / "r2"), "w@x.org");
  const std::string ours = (home.data_dir() / "includes" / "w.gitconfig").string();
  // The order was /before/, ours, [user] and must become /before/, [user], ours. Comparing the raw
  // text shows that the user's entries kept both their place and their wording, which the sorted
  // list of rules could not show.
  EXPECT_EQ(testing::read_file(home.git_config()), "[includeIf \"gitdir:/before/\"]\n\tpath = " + mine.string() +
                                                       "\n[user]\n\temail = global@x.org\n[includeIf \"gitdir:" +
                                                       work.string() + "/\"]\n\tpath = " + ours + "\n");
}

TEST(SyncFolderRules, RulesKeepTheirPlaceAmongTheUsersOwn) {
  TempHome home;
  fs::path work = home.home() / "work";
  ASSERT_EQ(reported(sync_folder_rules({bound("work", "work@x.org", {work.string()})})), std::nullopt);
  // The user's own rule for a folder below, after ours, wins there.
  fs::path special = home.home() / "special.gitconfig";
  git({"config", "--file", special.string(), "user.email", "special@x.org"});
  // Git appends this section at the end of the file, behind ours. Both rules match below
  // "special", so the user's wins there for as long as ours is not moved to the end.
  git({"config", "--global", "includeIf.gitdir/i:" + work.string() + "/special/.path", special.string()});
  ASSERT_EQ(repo_email(work / "special" / "r"), "special@x.org");

  // A changed identity rewrites the include file but leaves the rule alone.
  ASSERT_EQ(reported(sync_folder_rules({bound("work", "new@x.org", {work.string()})})), std::nullopt);
  EXPECT_EQ(repo_email(work / "special" / "r2"), "special@x.org");
  EXPECT_EQ(repo_email(work / "plain"), "new@x.org");

  // A copy of a rule made by hand becomes one again, in the first one's place.
  const std::string ours = (home.data_dir() / "includes" / "work.gitconfig").string();
  // With --add git keeps the existing value and adds a second, equal one, instead of replacing it.
  git({"config", "--global", "--add", "includeIf.gitdir:" + work.string() + "/.path", ours});
  ASSERT_EQ(reported(sync_folder_rules({bound("work", "new@x.org", {work.string()})})), std::nullopt);
  // The sorted list only shows that a single copy is left; "gitdir/i:" comes first because "/"
  // sorts before ":". That ours still stands in front of the user's rule follows from the identity
  // of r3 below.
  EXPECT_EQ(folder_rules(), (Lines{"includeif.gitdir/i:" + work.string() + "/special/.path=" + special.string(),
                                   "includeif.gitdir:" + work.string() + "/.path=" + ours}));
  EXPECT_EQ(repo_email(work / "special" / "r3"), "special@x.org");
}

// Rules of the older, letter-case-blind form go at the first sync, so
// "~/Work" bound no longer takes in an unbound "~/work".
TEST(SyncFolderRules, ARuleOfTheOlderFormIsReplacedAtTheFirstSync) {
  TempHome home;
  git({"config", "--global", "user.email", "global@x.org"});
  const fs::path work = home.home() / "Work";
  const std::string ours = (home.data_dir() / "includes" / "w.gitconfig").string();
  // The key is not one a sync writes now, but the path leads into the includes folder. If this
  // rule stayed beside the new one, "~/work" would go on matching it and the last check would
  // fail.
  git({"config", "--global", "includeIf.gitdir/i:" + work.string() + "/.path", ours});
  ASSERT_EQ(reported(sync_folder_rules({bound("w", "w@x.org", {work.string()})})), std::nullopt);
  EXPECT_EQ(folder_rules(), (Lines{"includeif.gitdir:" + work.string() + "/.path=" + ours}));
  EXPECT_EQ(repo_email(work / "r"), "w@x.org");
  EXPECT_EQ(repo_email(home.home() / "work" / "r"), "global@x.org");
}

// git matches a repository by the path it was reached through and by its
// real path, so a bound link binds the folder it leads to as well.
TEST(SyncFolderRules, ALinkedFolderAlsoBindsTheFolderItLeadsTo) {
  TempHome home;
  git({"config", "--global", "user.email", "global@x.org"});
  const fs::path real = home.home() / "t" / "deep";
  fs::create_directories(real);
  fs::create_directory_symlink(real, home.home() / "lnk");
  ASSERT_EQ(reported(sync_folder_rules({bound("w", "w@x.org", {"~/lnk"})})), std::nullopt);
  const std::string ours = (home.data_dir() / "includes" / "w.gitconfig").string();
  // One bound folder gives two rules with the same include file: one for the place the link leads
  // to, ~/t/deep, and one for the link as it was typed.
  EXPECT_EQ(folder_rules(), (Lines{"includeif.gitdir:" + real.string() + "/.path=" + ours,
                                   "includeif.gitdir:~/lnk/.path=" + ours}));
  EXPECT_EQ(testing::commit_author(home.home() / "lnk" / "r"), "Name of w <w@x.org>");
  // Created and read through the real path, without the link, so the rule for "~/lnk/" does not
  // apply and the one for the resolved folder has to match.
  git({"init", "-q", (real / "r2").string()});
  EXPECT_EQ(trimmed(git({"-C", (real / "r2").string(), "config", "user.email"})), "w@x.org");
  EXPECT_EQ(repo_email(home.home() / "t" / "r"), "global@x.org");

  // Unbound, both rules go.
  ASSERT_EQ(reported(sync_folder_rules({bound("w", "w@x.org", {})})), std::nullopt);
  EXPECT_EQ(folder_rules(), Lines{});
  EXPECT_EQ(trimmed(git({"-C", (real / "r2").string(), "config", "user.email"})), "global@x.org");
}

// Syncs two bound profiles, then a change of both while `break_writes` is in
// force: the sync answers `result`, and the files, the rules and so the
// identities of the bound repositories stay as they were.
void expect_failed_change_keeps_state(const TempHome& home, const std::function<std::shared_ptr<void>()>& break_writes,
                                      const std::string& result) {
  fs::path w = home.home() / "w";
  fs::path o = home.home() / "o";
  // The key exists, so no warning about a missing key can mix with the expected result.
  testing::make_file(home.home() / ".ssh" / "id");
  auto with_key = [](model::Profile p) {
    p.ssh_key = "~/.ssh/id";
    return p;
  };
  ASSERT_EQ(reported(sync_folder_rules({with_key(bound("w", "w@x.org", {w.string()})),
                                        with_key(bound("o", "o@x.org", {o.string()}))})),
            std::nullopt);
  const std::string before = rules_and_includes(home);
  {
    // Holding the returned object keeps the breakage in force, and the end of this block lifts it.
    // The checks afterwards run git again and would fail otherwise. A null pointer is fine for a
    // breakage that need not be undone.
    std::shared_ptr<void> broken = break_writes();
    // Address, folders and editor change at once, and the second profile changes too, so a partly
    // applied change would show in the snapshot wherever it stopped.
    model::Profile changed = with_key(bound("w", "changed@x.org", {w.string(), "/srv/new"}));
    changed.editor = "vim";
    EXPECT_EQ(reported(sync_folder_rules({changed, with_key(bound("o", "o2@x.org", {o.string()}))})), result);
  }
  EXPECT_EQ(rules_and_includes(home), before);
  EXPECT_EQ(repo_email(w / "r"), "w@x.org");
  EXPECT_EQ(repo_email(o / "r"), "o@x.org");
}

TEST(SyncFolderRules, WhenIncludesCannotBeWrittenTheEarlierFilesAndRulesStay) {
  struct Case {
    const char* name;
    // A function rather than a ready object, because the helper's first sync still has to succeed.
    // The breakage may begin only when the helper calls it.
    std::function<std::shared_ptr<void>()> break_writes;
    const char* result;
  };
  // Without git both profiles fail with the same text, which is reported once. A failed entry
  // names its profile, so there the two messages differ and both appear.
  const Case cases[] = {
      {"no git on PATH", [] { return std::make_shared<testing::NoGitOnPath>(); },
       "Failed to run git: No such file or directory"},
      {"git cannot write an entry", [] { return std::make_shared<GitStandIn>("user.email", 4); },
       "Could not write user.email for \"Name of w\" \xC2\xB7 Could not write user.email for \"Name of o\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    expect_failed_change_keeps_state(home, c.break_writes, c.result);
  }
}

// Runs `body` in a child process that sees a 64 KiB tmpfs over `folder`.
// The child's exit status: 0 when `body` failed no expectation, 77 when no
// tmpfs can be mounted here.
int run_over_tiny_tmpfs(const fs::path& folder, const std::function<void()>& body) {
  // Text still waiting in stdio buffers would be copied by fork and then printed by both
  // processes.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // Read before unshare: in a new user namespace the ids have no mapping yet and would come back
    // as the overflow id, which is useless for the maps below.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // A mount namespace of its own keeps the tmpfs out of the parent's sight and lets it vanish
    // with the child. Mounting needs root's rights, which another user gets only inside a new user
    // namespace.
    if (unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0) _exit(77);
    if (uid != 0) {
      // An unprivileged process may write gid_map only after setgroups has been denied. A map line
      // such as "0 1000 1" makes outer id 1000 appear as 0 inside, for one id.
      testing::write_file("/proc/self/setgroups", "deny");
      testing::write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      testing::write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    fs::create_directories(folder);
    // Mounts are often shared between namespaces. Making the whole tree private first keeps the
    // tmpfs from spreading back to the parent.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
      _exit(77);
    }
    body();
    std::fflush(nullptr);
    // Leaves without running the destructors and exit handlers inherited from the parent, which
    // would otherwise clean up the home that the parent still uses. It skips the stdio flush too,
    // hence the explicit one before it.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal gives 128 plus its number, such as 139 for signal 11, which cannot
  // be mistaken for success or for the 77 of a skip.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Fills the file system of `folder` up to its last byte.
void fill_up(const fs::path& folder) {
  std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
  // Without a buffer each write reaches the file system at once, so a full disk shows in the very
  // call that fails. Whole pages go first for speed, then single bytes use up what is left.
  std::setvbuf(filler, nullptr, _IONBF, 0);
  const std::string page(4096, 'x');
  while (std::fwrite(page.data(), 1, page.size(), filler) == page.size()) {
  }
  while (std::fputc('x', filler) != EOF) {
  }
  std::fclose(filler);
}

TEST(SyncFolderRules, OnAFullDiskTheEarlierFilesAndRulesStay) {
  TempHome home;
  int status = run_over_tiny_tmpfs(home.data_dir(), [&] {
    // The space stays taken, so the null pointer leaves nothing to lift; the repositories checked
    // afterwards lie outside the full folder. The failure names user.name, not user.email, as that
    // is the first entry written to an include file.
    expect_failed_change_keeps_state(
        home, [&] { fill_up(home.data_dir()); return std::shared_ptr<void>(); },
        "Could not write user.name for \"Name of w\" \xC2\xB7 Could not write user.name for \"Name of o\"");
  });
  // Failed expectations in the child reach this process only as its exit status, and a skip has to
  // be declared here for the test to count as skipped.
  if (status == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(status, 0);
}

TEST(SyncFolderRules, AnIncludesFolderThatIsNotARealFolderFailsAndChangesNothing) {
  struct Case {
    const char* name;
    void (*place)(const fs::path& includes, const fs::path& users_folder);
    // False takes the cleanup path, which normally deletes the includes folder. Through a link
    // that could empty a folder of the user's, so it must refuse as well.
    bool with_folders;
  };
  const Case cases[] = {
      {"link to a folder of the user's",
       [](const fs::path& includes, const fs::path& users) { fs::create_directory_symlink(users, includes); }, true},
      {"link to a folder of the user's, no profile with folders",
       [](const fs::path& includes, const fs::path& users) { fs::create_directory_symlink(users, includes); }, false},
      {"dangling link",
       [](const fs::path& includes, const fs::path& users) { fs::create_directory_symlink(users / "gone", includes); },
       true},
      {"file", [](const fs::path& includes, const fs::path&) { testing::write_file(includes, "mine"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const fs::path users = home.home() / "dotfiles";
    testing::make_file(users / "notes.txt", "keep me");
    // The rule names a file in the very folder the link leads to. A sync that resolved the link
    // before comparing paths would take this rule for its own and remove it.
    git({"config", "--global", "includeIf.gitdir:/elsewhere/.path", (users / "notes.txt").string()});
    fs::create_directories(home.data_dir());
    const fs::path includes = home.data_dir() / "includes";
    c.place(includes, users);
    const std::string before = testing::read_file(home.git_config());

    std::vector<model::Profile> profiles = {bound("w", "w@x.org", c.with_folders ? std::vector<std::string>{"/srv/w"}
                                                                         : std::vector<std::string>{})};
    EXPECT_EQ(reported(sync_folder_rules(profiles)), "Could not create includes dir: Not a directory");
    EXPECT_EQ(testing::read_file(home.git_config()), before);
    EXPECT_EQ(files_in(users), Lines{"notes.txt"});
    EXPECT_EQ(testing::read_file(users / "notes.txt"), "keep me");
    // The obstacle must still be there and not have been swapped for a new folder. The symlink
    // test looks at the link itself, so it holds for the dangling one too.
    EXPECT_TRUE(fs::is_symlink(includes) || fs::is_regular_file(includes));
  }
}

TEST(SyncFolderRules, ABackslashInTheDataFolderIsPartOfItsName) {
  TempHome home;
  testing::ScopedEnv config_home("XDG_CONFIG_HOME", (home.home() / "back\\slash").string());
  fs::path work = home.home() / "work";
  ASSERT_EQ(reported(sync_folder_rules({bound("w", "w@x.org", {work.string()})})), std::nullopt);
  const fs::path include = home.home() / "back\\slash" / "com.tandrevik.ostrel" / "includes" / "w.gitconfig";
  // In a git config file a backslash starts an escape, and "\s" is not a valid one. The path
  // therefore has to be written with the backslash doubled, and this listing shows it read back as
  // a single one.
  EXPECT_EQ(folder_rules(), (Lines{"includeif.gitdir:" + work.string() + "/.path=" + include.string()}));
  EXPECT_EQ(repo_email(work / "r"), "w@x.org");
}

TEST(SyncFolderRules, ConcurrentSyncsLeaveOneConsistentState) {
  TempHome home;
  const fs::path includes = home.data_dir() / "includes";
  std::vector<model::Profile> a = {bound("a1", "a1@x.org", {"/srv/a1"}), bound("a2", "a2@x.org", {"/srv/a2"})};
  std::vector<model::Profile> b = {bound("b1", "b1@x.org", {"/srv/b1", "/srv/b2"})};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      // Four threads sync one list and four the other, three times each, so 24 syncs compete.
      // Their results are not looked at; what counts is the state after the last one.
      for (int round = 0; round < 3; ++round) (void)sync_folder_rules(i % 2 == 0 ? a : b);
    });
  }
  for (std::thread& t : threads) t.join();

  Lines rules = folder_rules();
  Lines expect_a = {"includeif.gitdir:/srv/a1/.path=" + (includes / "a1.gitconfig").string(),
                    "includeif.gitdir:/srv/a2/.path=" + (includes / "a2.gitconfig").string()};
  Lines expect_b = {"includeif.gitdir:/srv/b1/.path=" + (includes / "b1.gitconfig").string(),
                    "includeif.gitdir:/srv/b2/.path=" + (includes / "b1.gitconfig").string()};
  if (rules == expect_a) {
    EXPECT_EQ(files_in(includes), (Lines{"a1.gitconfig", "a2.gitconfig"}));
  } else {
    // Whichever list came last must be there in full, with its rules and its files. A mixture of
    // both matches neither and fails here.
    EXPECT_EQ(rules, expect_b);
    EXPECT_EQ(files_in(includes), (Lines{"b1.gitconfig"}));
  }
}

TEST(SyncFolderRulesFromStore, SyncsStoredProfilesAndIgnoresAnUnreadableStore) {
  TempHome home;
  fs::create_directories(home.data_dir());
  testing::write_file(home.data_dir() / "profiles.json", "[{\"id\": broken");
  ::testing::internal::CaptureStderr();
  sync_folder_rules_from(store::load_profiles_if_readable);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(folder_rules(), Lines{});

  fs::path work = home.home() / "work";
  testing::write_file(home.data_dir() / "profiles.json",
                      "[{\"id\": \"w\", \"name\": \"W\", \"email\": \"w@x.org\", \"directories\": [\"" + work.string() +
                          "\", \"relative\"]}]");
  ::testing::internal::CaptureStderr();
  sync_folder_rules_from(store::load_profiles_if_readable);
  // The relative folder is only reported, in one line on standard error, while the good folder of
  // the same profile is still bound.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Folder rules warning: Folder path must be absolute: relative\n");
  EXPECT_EQ(repo_email(work / "r"), "w@x.org");

}

// A save cut short after it stored a list without folders, or a list edited
// or deleted by hand: the rules it no longer has go with the next sync.
TEST(SyncFolderRulesFromStore, ClearsRulesTheStoredListNoLongerHas) {
  struct Case {
    const char* name;
    // A missing file counts as an empty list and so clears the rules, just as "[]" does.
    const char* stored;  // nullptr: no profiles.json at all
  };
  const Case cases[] = {
      {"no profile has folders", "[{\"id\": \"w\", \"name\": \"W\", \"email\": \"w@x.org\"}]"},
      {"empty list", "[]"},
      {"profiles.json deleted", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    git({"config", "--global", "user.name", "Global"});
    git({"config", "--global", "user.email", "global@x.org"});
    const fs::path work = home.home() / "work";
    ASSERT_EQ(reported(sync_folder_rules({bound("w", "w@x.org", {work.string()})})), std::nullopt);
    ASSERT_EQ(testing::commit_author(work / "r"), "Name of w <w@x.org>");
    if (c.stored) {
      testing::write_file(home.data_dir() / "profiles.json", c.stored);
    } else {
      // The sync above was handed its list directly, so there may be no such file; fs::remove then
      // returns false without throwing.
      fs::remove(home.data_dir() / "profiles.json");
    }
    EXPECT_EQ(sync_folder_rules_from(store::load_profiles_if_readable), std::nullopt);
    EXPECT_EQ(testing::commit_author(work / "r"), "Global <global@x.org>");
    EXPECT_EQ(folder_rules(), Lines{});
    EXPECT_FALSE(fs::exists(home.data_dir() / "includes"));
  }
}

}  // namespace
}  // namespace ostrel::git
