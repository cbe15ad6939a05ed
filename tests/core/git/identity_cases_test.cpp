// Layouts of the global file and moments of a write that once left a bound
// repository committing as the wrong person, each replayed with the real
// git and a real commit.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/git/activation.h"
#include "core/git/apply_profile.h"
#include "core/git/config_entries.h"
#include "core/git/folder_rules.h"
#include "core/git/global_config_writer.h"
#include "core/store/profile_store.h"
#include "git_fixture.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;
using testing::git;

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void append(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::app) << text; }

// Who the next commit in `repo` is made by, as "Name <email>".
std::string author(const fs::path& repo) {
  if (!fs::exists(repo / ".git")) {
    fs::create_directories(repo);
    git({"init", "-q", repo.string()});
  }
  // An empty commit needs no files, and skipping the hooks keeps them from refusing it.
  git({"-C", repo.string(), "commit", "-q", "--allow-empty", "--no-verify", "-m", "c"});
  std::string out = git({"-C", repo.string(), "log", "-1", "--format=%an <%ae>"});
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

model::Profile person(const std::string& id, std::vector<fs::path> folders = {}) {
  model::Profile p = testing::profile(id, "Person " + id, id + "@x.org");
  // Without folders the field is left unset rather than set to an empty list.
  if (!folders.empty()) {
    std::vector<std::string> texts;
    for (const fs::path& f : folders) texts.push_back(f.string());
    p.directories = texts;
  }
  return p;
}

std::string who(const std::string& id) { return "Person " + id + " <" + id + "@x.org>"; }

// What save_profiles does.
Status save(const std::vector<model::Profile>& list) {
  // The profiles are stored first; when that fails, the rules in the global file are not touched.
  if (Status stored = store::write_profiles_file(list); !stored.ok()) return stored;
  return sync_folder_rules(list);
}

Result<std::optional<std::string>> activate(const model::Profile& p) {
  return activate_profile(update_input_from_profile(p), store::load_profiles_if_readable, process::system_process_runner());
}

// Each test starts in its own home with a complete global identity, so a repository that no rule
// reaches commits as Global instead of failing for want of a name.
class IdentityCases : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(home.git_config()) << "[user]\n\tname = Global\n\temail = global@x.org\n";
  }
  fs::path at(const std::string& rel) const { return home.home() / rel; }
  testing::TempHome home;
};

TEST_F(IdentityCases, ACommentAtTheEndKeepsNoEmptiedSectionInTheWay) {
  append(home.git_config(), "# vim: set ft=gitconfig:\n");
  ASSERT_TRUE(save({person("b", {at("w/a")})}).ok());
  ASSERT_TRUE(save({person("b")}).ok());
  ASSERT_TRUE(save({person("a", {at("w")}), person("b")}).ok());
  // Both conditions match a repository in w/a, and git lets the later value win, so the rule for
  // the inner folder has to stand behind the one for the outer folder, with the closing comment
  // still last.
  ASSERT_TRUE(save({person("a", {at("w")}), person("b", {at("w/a")})}).ok());
  EXPECT_EQ(author(at("w/a/r")), who("b"));
  EXPECT_EQ(author(at("w/r")), who("a"));
  EXPECT_TRUE(slurp(home.git_config()).ends_with("# vim: set ft=gitconfig:\n"));
}

TEST_F(IdentityCases, ARuleBuriedBehindATerminalsUserSectionComesOutOnRebinding) {
  // With no [user] section to reuse, git has to append one, which lands behind the rule and would
  // override its name.
  std::ofstream(home.git_config()) << "";
  ASSERT_TRUE(save({person("a", {at("w")}), person("b")}).ok());
  git({"config", "--global", "user.name", "Terminal"});  // appended behind the rule
  ASSERT_TRUE(save({person("a"), person("b", {at("w")})}).ok());
  EXPECT_EQ(author(at("w/r")), who("b"));
}

TEST_F(IdentityCases, OneSaveThatBindsAnOuterFolderAndHandsOverAnInnerOne) {
  ASSERT_TRUE(save({person("a", {at("w/a")}), person("b")}).ok());
  // In one save, w is new to a while w/a passes from a to b, so both the owner and the order of
  // the rules must come out right.
  ASSERT_TRUE(save({person("a", {at("w")}), person("b", {at("w/a")})}).ok());
  EXPECT_EQ(author(at("w/a/r")), who("b"));
  EXPECT_EQ(author(at("w/r")), who("a"));
}

TEST_F(IdentityCases, AnIncludeAppendedAfterTheRulesDoesNotOverrideThem) {
  std::ofstream(at(".gitconfig.local")) << "[user]\n\tname = Local\n";
  ASSERT_TRUE(save({person("a", {at("w")})}).ok());
  git({"config", "--global", "include.path", at(".gitconfig.local").string()});
  ASSERT_TRUE(activate(person("g")).ok());
  EXPECT_EQ(author(at("w/r")), who("a"));
  // The include sets only a name and stands after the global identity, so outside the bound folder
  // it replaces the activated name but leaves the activated address.
  EXPECT_EQ(author(at("free/r")), "Local <g@x.org>");
}

TEST_F(IdentityCases, TheUsersOwnIncludeOfAnInnerFolderKeepsWinning) {
  std::ofstream(at("mine.gitconfig")) << "[user]\n\tname = Mine\n";
  git({"config", "--global", "includeIf.gitdir:" + at("w/special").string() + "/.path", at("mine.gitconfig").string()});
  ASSERT_TRUE(save({person("a", {at("w")})}).ok());
  ASSERT_TRUE(activate(person("a", {at("w")})).ok());
  // The user's file sets only the name; the address still comes from the profile bound to the
  // folder around it.
  EXPECT_EQ(author(at("w/special/r")), "Mine <a@x.org>");
  EXPECT_EQ(author(at("w/r")), who("a"));
}

TEST_F(IdentityCases, CopiesOfARuleBecomeTheOneThatStandsRight) {
  ASSERT_TRUE(save({person("a", {at("w")})}).ok());
  const std::string file = slurp(home.git_config());
  // Takes everything from the first rule to the end of the file. The file is then rebuilt as rule,
  // foreign [user] section, rule, so one copy is overridden and the other is not.
  const std::string rule = file.substr(file.find("[includeIf"));
  std::ofstream(home.git_config()) << rule << "[user]\n\tname = Later\n\temail = later@x.org\n" << rule;
  ASSERT_TRUE(save({person("a", {at("w")})}).ok());
  EXPECT_EQ(author(at("w/r")), who("a"));
  const std::string after = slurp(home.git_config());
  // The first and last match are at the same place only when a single rule is left.
  EXPECT_EQ(after.find("[includeIf"), after.rfind("[includeIf"));
}

TEST_F(IdentityCases, SavesBesideASecondWriterAllHoldTheirFolders) {
  // The other thread rewrites the same file until told to stop, so the saves below have to get
  // along with git's own locking and replacing of it.
  std::atomic<bool> stop{false};
  std::thread other([&] {
    for (int i = 0; !stop; ++i) git({"config", "--global", "alias.x" + std::to_string(i % 5), "status"});
  });
  int wrong = 0;
  for (int i = 0; i < 30; ++i) {
    const std::string id = i % 2 == 0 ? "a" : "b";
    // The owner of w changes every round and the second folder has a new name, so no save finds
    // its work already done: round 0 binds w and w/n0 to a, round 1 binds w and w/n1 to b.
    Status saved = save({person(id, {at("w"), at("w/n" + std::to_string(i))}), person(id == "a" ? "b" : "a")});
    if (!saved.ok() || author(at("w/r")) != who(id)) ++wrong;
  }
  stop = true;
  other.join();
  EXPECT_EQ(wrong, 0);
}

TEST_F(IdentityCases, AQuitCutsAWriteBeforeItsRenameSoTheFileStaysWhole) {
  const std::string before = slurp(home.git_config());
  // The cut stays in force until it is lifted, so the resume must come before the second apply,
  // which shows that writing works again.
  cut_global_config_writes();
  EXPECT_FALSE(apply_profile_to_git(update_input_from_profile(person("a"))).ok());
  resume_global_config_writes();
  EXPECT_EQ(slurp(home.git_config()), before);
  EXPECT_TRUE(apply_profile_to_git(update_input_from_profile(person("a"))).ok());
  EXPECT_EQ(author(at("free/r")), who("a"));
}

TEST_F(IdentityCases, ALockLeftByAKilledWriteOfOursIsRemovedAndNoOtherIs) {
  ASSERT_TRUE(save({person("a", {at("w")})}).ok());
  // Makes a process number that belongs to nobody: the child ends at once and is waited for, since
  // an unreaped child would still count as existing. _exit leaves the test program's own exit
  // handlers alone.
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const fs::path lock = home.home() / ".gitconfig.lock";
  const fs::path note = home.data_dir() / "gitconfig-lock-owner";
  struct Case {
    const char* name;
    std::string note;  // what the owner note says; empty: no note
    bool removed;
  };
  // A lock is removed only when the note names this very lock file and a process that has ended.
  // The parent process serves as one that surely still runs, and the added "x" makes the path
  // differ.
  const Case cases[] = {
      {"ours, from a process that has ended", std::to_string(ended) + "\n" + lock.string(), true},
      {"another program's", "", false},
      {"ours, from a process that still runs", std::to_string(::getppid()) + "\n" + lock.string(), false},
      {"of another file", std::to_string(ended) + "\n" + lock.string() + "x", false},
  };
  for (const Case& c : cases) {
    std::ofstream(lock) << "half";
    // Clears the note of the round before, or the case without a note would inherit it.
    fs::remove(note);
    if (!c.note.empty()) std::ofstream(note) << c.note;
    std::optional<std::string> repaired = sync_folder_rules_from(store::load_profiles_if_readable);
    EXPECT_EQ(fs::exists(lock), !c.removed) << c.name;
    EXPECT_EQ(repaired.has_value() && repaired->find(".lock") != std::string::npos, false) << c.name;
    fs::remove(lock);
  }
  // A change while another program keeps its lock waits, then says so.
  std::ofstream(lock) << "half";
  Status saved = save({person("b", {at("w")})});
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("another program holds " + lock.string()), std::string::npos) << saved.error();
  fs::remove(lock);
  ASSERT_TRUE(save({person("b", {at("w")})}).ok());
  EXPECT_EQ(author(at("w/r")), who("b"));
}

TEST_F(IdentityCases, AFolderThatIsALinkBindsTheFolderItLeadsTo) {
  // The repository is made through the real path and reached through both, so the two checks
  // commit to the same one.
  fs::create_directories(at("real/r"));
  git({"init", "-q", at("real/r").string()});
  fs::create_directory_symlink(at("real"), at("lnk"));
  ASSERT_TRUE(save({person("a", {at("lnk")})}).ok());
  EXPECT_EQ(author(at("lnk/r")), who("a"));
  EXPECT_EQ(author(at("real/r")), who("a"));
}

TEST_F(IdentityCases, LetterCaseTellsFoldersApart) {
  ASSERT_TRUE(save({person("a", {at("Work")})}).ok());
  EXPECT_EQ(author(at("Work/r")), who("a"));
  // Differs from the bound folder only in its first letter, so the rule must not match and the
  // global identity applies.
  EXPECT_EQ(author(at("work/r")), "Global <global@x.org>");
}

TEST_F(IdentityCases, ABackslashInAFolderIsRefused) {
  Status saved = save({person("a", {at("a\\b")})});
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Folder path must not contain a backslash: " + at("a\\b").string());
  // The refusal comes before any change to the global file, which still holds exactly what SetUp
  // wrote.
  EXPECT_EQ(slurp(home.git_config()), "[user]\n\tname = Global\n\temail = global@x.org\n");
}

TEST_F(IdentityCases, AStartReadsEachIncludeFileOnceAndWritesNothingUnchanged) {
  std::vector<model::Profile> list;
  for (int i = 0; i < 100; ++i) {
    model::Profile p = person("p" + std::to_string(i), {at("b/p" + std::to_string(i))});
    p.editor = "vim";
    p.default_branch = "main";
    list.push_back(p);
  }
  ASSERT_TRUE(save(list).ok());
  // Bytes this process has not seen, holding the same entries: as a new
  // process finds them.
  const fs::path includes = home.data_dir() / "includes";
  for (const auto& e : fs::directory_iterator(includes)) append(e.path(), "\n");
  const std::string before = slurp(home.git_config());
  // Put in place only after the save and the edits, so the log holds the runs of the sync alone.
  testing::GitStandIn standin;
  EXPECT_EQ(sync_folder_rules_from(store::load_profiles_if_readable), std::nullopt);
  std::vector<std::string> runs = standin.calls();
  EXPECT_EQ(runs.size(), 101u);  // one reading run per include file, one listing
  for (const std::string& run : runs) EXPECT_TRUE(run.find("[--list]") != std::string::npos) << run;
  EXPECT_EQ(slurp(home.git_config()), before);
  // The line feed added above is still there, so the file was read but not written anew.
  EXPECT_TRUE(slurp(includes / "p7.gitconfig").ends_with("\n\n"));
}

// A git that holds at its `at`-th run until released, for the engine's runs only.
class HeldGit {
 public:
  // The script counts its runs in a file, as each run is a new process. With at = 2, the first run
  // goes straight to the real git; the second creates "held", then sleeps in short steps until
  // "go" appears. The real git is called by its full path, or the script would start itself.
  explicit HeldGit(int at) {
    const std::string d = dir_.path().string();
    std::ofstream(dir_.path() / "git") << "#!/bin/sh\nD='" << d << "'\n"
                                       << "n=$(( $(cat \"$D/n\" 2>/dev/null || echo 0) + 1 )); echo $n > \"$D/n\"\n"
                                       << "if [ $n = " << at << " ]; then : > \"$D/held\"; "
                                       << "while [ ! -e \"$D/go\" ]; do sleep 0.01; done; fi\n"
                                       << "exec " << testing::real_git_path() << " \"$@\"\n";
    fs::permissions(dir_.path() / "git", fs::perms::owner_all);
    path_ = std::make_unique<testing::ScopedEnv>("PATH", d + ":" + std::getenv("PATH"));
  }
  // Waits until the run is held; false when `done` came first.
  bool held(const std::atomic<bool>& done) const {
    // Watching for the end of the write as well keeps this from waiting forever when the write
    // makes fewer runs than the chosen number.
    while (!fs::exists(dir_.path() / "held")) {
      if (done) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void release() const { std::ofstream(dir_.path() / "go") << ""; }

 private:
  testing::TempDir dir_;
  // Declared after the folder and so destroyed first: PATH lets go of the folder before the folder
  // itself goes.
  std::unique_ptr<testing::ScopedEnv> path_;
};

// Every git run of a write held in turn, with commits meanwhile.
void with_each_run_held(const std::function<void()>& write, const std::function<void()>& meanwhile, int runs) {
  // Runs are counted from 1, as the script does, and each round has a fresh folder, so its count
  // starts over. The release must come before the join, since a held writer would never finish.
  for (int at = 1; at <= runs; ++at) {
    HeldGit hold(at);
    std::atomic<bool> done{false};
    std::thread writer([&] {
      write();
      done = true;
    });
    if (hold.held(done)) meanwhile();
    hold.release();
    writer.join();
  }
}

TEST_F(IdentityCases, ACommitDuringASaveSeesTheRulesOfBeforeOrOfAfter) {
  ASSERT_TRUE(save({person("b", {at("w/a")}), person("a")}).ok());
  // Creates the repository ahead of time, so that a held moment is spent on the commit alone.
  author(at("w/a/r"));
  std::vector<std::string> seen;
  bool outer = false;
  // The outer folder is bound and unbound in turn, so every save has something to change, while
  // w/a belongs to b before and after each of them. That is why b is the only right answer
  // throughout.
  with_each_run_held([&] { (void)save({person("b", {at("w/a")}), person("a", outer ? std::vector{at("w")} : std::vector<fs::path>{})}); outer = !outer; },
                     [&] { seen.push_back(author(at("w/a/r"))); }, 4);
  for (const std::string& s : seen) EXPECT_EQ(s, who("b"));
}

TEST_F(IdentityCases, ACommitDuringAnActivationSeesTheWholeIdentityOfBeforeOrOfAfter) {
  ASSERT_TRUE(activate(person("old")).ok());
  std::vector<std::string> seen;
  with_each_run_held([&] { (void)activate(person("new")); }, [&] { seen.push_back(author(at("free/r"))); }, 3);
  for (const std::string& s : seen) EXPECT_TRUE(s == who("old") || s == who("new")) << s;
  EXPECT_EQ(author(at("free/r")), who("new"));
}

TEST_F(IdentityCases, AShallowFolderAddedLeavesTheOtherRulesWhereTheyStand) {
  std::vector<fs::path> deep;
  for (int i = 0; i < 30; ++i) deep.push_back(at("x/p" + std::to_string(i)));
  ASSERT_TRUE(save({person("a", deep), person("b")}).ok());
  const std::string before = slurp(home.git_config());
  ASSERT_TRUE(save({person("a", deep), person("b", {at("x")})}).ok());
  const std::string after = slurp(home.git_config());
  // Only a block of lines is added; every other line stays in its place.
  size_t head = 0;
  while (head < before.size() && before[head] == after[head]) ++head;
  // Counts equal characters from the end, but only among those that the head did not take, so none
  // counts twice. With "ACE" before and "ABCE" after, head is 1 and tail is 2, together the 3
  // characters of before: nothing was moved or lost.
  size_t tail = 0;
  while (tail < before.size() - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  EXPECT_EQ(head + tail, before.size());
  EXPECT_EQ(author(at("x/r")), who("b"));
  // The new rule for x also matches here, yet the deeper folder keeps its own person.
  EXPECT_EQ(author(at("x/p3/r")), who("a"));
}

}  // namespace
}  // namespace ostrel::git
