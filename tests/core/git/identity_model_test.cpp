// A seeded random walk through what users and other programs do to the
// global Git configuration, with a real commit in every repository after
// each step, compared with a small model of who each commit must be made by:
// the profile of the innermost bound folder, the user's own conditional
// include of a folder further inside where it can win, the global identity
// elsewhere. Kills and held writes check that a commit made meanwhile sees
// the whole configuration of before or the whole of after.
//
// OSTREL_MODEL_SEED and OSTREL_MODEL_STEPS run any seed at any length; a
// divergence prints the seed and the steps that led to it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/git/activation.h"
#include "core/git/config_entries.h"
#include "core/git/folder_rules.h"
#include "core/store/profile_store.h"
#include "git_fixture.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;
using testing::git;

// Folders a profile may be bound to, relative to the home folder. "lnk" is
// a link to "t/deep"; "Up" differs from the unbound "up" only in case.
const std::vector<std::string> kFolders = {"w", "w/a", "w/a/b", "w/c", "x", "x/y", "lnk", "Up"};
// The user's own conditional includes: inside a bound folder, on a bound
// folder's own condition, and around one.
const std::vector<std::string> kUserIncludes = {"w/a/special", "w/c", "x"};
// Where commits are made: a repository "r" in each of these.
const std::vector<std::string> kRepos = {"w",   "w/a",    "w/a/b",       "w/c", "x",    "x/y",
                                         "lnk", "t/deep", "w/a/special", "Up",  "up",   "free"};
constexpr int kProfiles = 4;

struct Ident {
  std::string name, email;
  bool operator==(const Ident&) const = default;
};

std::string shown(const Ident& i) { return i.name + " <" + i.email + ">"; }

// One piece of the global file in the order it stands, as far as identity goes.
struct Block {
  enum Kind { kUser, kInclude, kCondition } kind;
  Ident ident;         // kUser
  std::string folder;  // kCondition: the user's own include of this folder, setting the name only
};

struct Prof {
  std::string id;
  int version = 0;
  bool present = true;
  Ident ident() const { return {"Dev " + id + " v" + std::to_string(version), id + ".v" + std::to_string(version) + "@x.org"}; }
};

// A folder holds a repository path (both relative to home, links resolved).
bool holds(const std::string& folder, const std::string& path) {
  return path == folder || path.starts_with(folder + "/");
}

std::string real_of(const std::string& folder) {
  if (folder == "lnk") return "t/deep";
  if (folder.starts_with("lnk/")) return "t/deep" + folder.substr(3);
  return folder;
}

struct Model {
  std::vector<Prof> profiles;                 // in list order
  std::map<std::string, std::string> bound;   // folder -> profile id
  std::vector<Block> blocks;                  // the global file's identity pieces, in order

  const Prof* profile(const std::string& id) const {
    for (const Prof& p : profiles) {
      if (p.id == id && p.present) return &p;
    }
    return nullptr;
  }

  // Who a commit in `repo` (relative to home, links resolved) must be made by.
  Ident expected(const std::string& repo) const {
    std::optional<std::string> innermost;
    for (const auto& [folder, id] : bound) {
      if (!profile(id) || !holds(real_of(folder), repo)) continue;
      if (!innermost || real_of(folder).size() > real_of(*innermost).size()) innermost = folder;
    }
    if (!innermost) {
      Ident got;
      for (const Block& b : blocks) {
        if (b.kind == Block::kUser) got = b.ident;
        if (b.kind == Block::kInclude) got.email = "local@x.org";
        if (b.kind == Block::kCondition && holds(b.folder, repo)) got.name = "Mine " + b.folder;
      }
      return got;
    }
    Ident got = profile(bound.at(*innermost))->ident();
    const std::string outer = real_of(*innermost);
    // A user's include of a folder further inside wins there while nothing
    // that sets a key of the profile's file stands after it.
    for (size_t i = 0; i < blocks.size(); ++i) {
      const Block& b = blocks[i];
      if (b.kind != Block::kCondition || b.folder == outer || !holds(outer, b.folder) || !holds(b.folder, repo)) continue;
      bool last = std::none_of(blocks.begin() + static_cast<long>(i) + 1, blocks.end(),
                               [](const Block& later) { return later.kind != Block::kCondition; });
      if (last) got.name = "Mine " + b.folder;
    }
    return got;
  }

  std::vector<model::Profile> stored(const fs::path& home) const {
    std::vector<model::Profile> list;
    for (const Prof& p : profiles) {
      if (!p.present) continue;
      model::Profile m = testing::profile(p.id, p.ident().name, p.ident().email);
      std::vector<std::string> folders;
      for (const auto& [folder, id] : bound) {
        if (id == p.id) folders.push_back((home / folder).string());
      }
      if (!folders.empty()) m.directories = folders;
      list.push_back(m);
    }
    return list;
  }

  // An activation replaces the last name and e-mail address where they stand.
  void activate(const Ident& ident) {
    for (size_t i = blocks.size(); i-- > 0;) {
      if (blocks[i].kind == Block::kUser) {
        blocks[i].ident = ident;
        return;
      }
    }
  }
};

// A `git` put in front of PATH for the application's runs only: it counts
// them and, at the chosen one, kills the application or holds until told.
class GitTrap {
 public:
  GitTrap() {
    const std::string which = testing::real_git_path();
    const std::string d = dir_.path().string();
    std::ofstream(dir_.path() / "git") << "#!/bin/sh\n"
                                       << "D='" << d << "'\n"
                                       << "n=$(( $(cat \"$D/count\" 2>/dev/null || echo 0) + 1 ))\n"
                                       << "echo $n > \"$D/count\"\n"
                                       << "if [ \"$n\" = \"$(cat \"$D/at\" 2>/dev/null)\" ]; then\n"
                                       << "  case \"$(cat \"$D/mode\")\" in\n"
                                       << "    kill) kill -9 $PPID; exit 1;;\n"
                                       << "    hold) : > \"$D/held\"; while [ ! -e \"$D/release\" ]; do sleep 0.01; done;;\n"
                                       << "  esac\n"
                                       << "fi\n"
                                       << "exec '" << which << "' \"$@\"\n";
    fs::permissions(dir_.path() / "git", fs::perms::owner_all);
  }

  // In PATH only while armed: the other steps run git as the application does.
  void arm(const std::string& mode, int at) {
    for (const char* f : {"count", "held", "release"}) fs::remove(dir_.path() / f);
    std::ofstream(dir_.path() / "mode") << mode;
    std::ofstream(dir_.path() / "at") << at;
    path_.reset();
    path_ = std::make_unique<testing::ScopedEnv>("PATH", dir_.path().string() + ":" + std::getenv("PATH"));
  }
  void disarm() { path_.reset(); }
  bool held() const { return fs::exists(dir_.path() / "held"); }
  void release() const { std::ofstream(dir_.path() / "release") << ""; }

 private:
  testing::TempDir dir_;
  std::unique_ptr<testing::ScopedEnv> path_;
};

class Walk {
 public:
  Walk(unsigned seed, const fs::path& home) : rng_(seed), seed_(seed), home_(home) {
    for (int i = 0; i < kProfiles; ++i) model_.profiles.push_back({"p" + std::to_string(i)});
    model_.blocks.push_back({Block::kUser, {"Global", "global@x.org"}, {}});
    std::ofstream(home / ".gitconfig") << "[user]\n\tname = Global\n\temail = global@x.org\n";
    std::ofstream(home / "local.gitconfig") << "[user]\n\temail = local@x.org\n";
    for (const std::string& u : kUserIncludes) std::ofstream(home / ("mine-" + tag(u) + ".gitconfig")) << "[user]\n\tname = Mine " << u << "\n";
    fs::create_directories(home / "t" / "deep");
    fs::create_directory_symlink(home / "t" / "deep", home / "lnk");
    for (const std::string& r : kRepos) {
      if (r == "lnk") continue;
      fs::create_directories(home / r / "r");
      git({"init", "-q", (home / r / "r").string()});
    }
  }

  // False once a commit diverged from the model.
  bool step() {
    const int pick = roll(100);
    if (pick < 20) return bind();
    if (pick < 28) return unbind();
    if (pick < 36) return rebind();
    if (pick < 40) return reorder();
    if (pick < 45) return remove_or_add();
    if (pick < 50) return edit();
    if (pick < 66) return activate(/*disturbed=*/false);
    if (pick < 80) return outside_edit();
    if (pick < 88) return killed();
    return held();
  }

  std::string trail() const {
    std::ostringstream out;
    out << "seed " << seed_ << " (OSTREL_MODEL_SEED=" << seed_ << "), steps:\n";
    for (const std::string& s : log_) out << "  " << s << "\n";
    return out.str();
  }

  std::string failure_text;

 private:
  int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  template <class T>
  const T& any(const std::vector<T>& v) { return v[static_cast<size_t>(roll(static_cast<int>(v.size())))]; }
  static std::string tag(const std::string& folder) {
    std::string t = folder;
    std::replace(t.begin(), t.end(), '/', '_');
    return t;
  }
  std::vector<std::string> present_ids() const {
    std::vector<std::string> ids;
    for (const Prof& p : model_.profiles) {
      if (p.present) ids.push_back(p.id);
    }
    return ids;
  }

  void note(const std::string& what) { log_.push_back(what); }

  // What the application does for save_profiles.
  void save() {
    (void)store::write_profiles_file(model_.stored(home_));
    (void)sync_folder_rules(model_.stored(home_));
  }
  void start() { (void)sync_folder_rules_from(store::load_profiles_if_readable); }

  bool bind() {
    std::vector<std::string> ids = present_ids();
    if (ids.empty()) return remove_or_add();
    const std::string& folder = any(kFolders);
    if (model_.bound.count(folder)) return rebind();
    model_.bound[folder] = any(ids);
    note("bind " + folder + " to " + model_.bound[folder]);
    return saved_and_checked();
  }
  bool unbind() {
    if (model_.bound.empty()) return bind();
    auto it = std::next(model_.bound.begin(), roll(static_cast<int>(model_.bound.size())));
    note("unbind " + it->first);
    model_.bound.erase(it);
    return saved_and_checked();
  }
  bool rebind() {
    if (model_.bound.empty() || present_ids().empty()) return bind();
    auto it = std::next(model_.bound.begin(), roll(static_cast<int>(model_.bound.size())));
    it->second = any(present_ids());
    note("rebind " + it->first + " to " + it->second);
    return saved_and_checked();
  }
  bool reorder() {
    std::shuffle(model_.profiles.begin(), model_.profiles.end(), rng_);
    note("reorder");
    return saved_and_checked();
  }
  bool remove_or_add() {
    Prof& p = model_.profiles[static_cast<size_t>(roll(kProfiles))];
    p.present = !p.present;
    if (!p.present) std::erase_if(model_.bound, [&](const auto& b) { return b.second == p.id; });
    note(std::string(p.present ? "add " : "remove ") + p.id);
    return saved_and_checked();
  }
  bool edit() {
    std::vector<std::string> ids = present_ids();
    if (ids.empty()) return remove_or_add();
    const std::string id = any(ids);
    for (Prof& p : model_.profiles) {
      if (p.id == id) ++p.version;
    }
    note("edit " + id);
    return saved_and_checked();
  }
  bool activate(bool disturbed) {
    std::vector<std::string> ids = present_ids();
    if (ids.empty()) return remove_or_add();
    const Prof& p = *model_.profile(any(ids));
    note(std::string("activate ") + p.id + (disturbed ? " (beside a second writer)" : ""));
    Result<std::optional<std::string>> done =
        activate_profile(update_input_from_profile(model_.stored(home_)[index_of(p.id)]), store::load_profiles_if_readable,
                         process::system_process_runner());
    if (!done.ok()) return fail("activation failed: " + done.error());
    model_.activate(p.ident());
    return checked();
  }
  size_t index_of(const std::string& id) const {
    std::vector<model::Profile> list = model_.stored(home_);
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].id == id) return i;
    }
    return 0;
  }

  void append(const std::string& text) {
    std::ofstream(home_ / ".gitconfig", std::ios::app) << text;
  }

  // Another program's edit, then the next start puts the rules right.
  bool outside_edit() {
    switch (roll(6)) {
      case 0: {
        const std::string who = "Editor " + std::to_string(++edits_);
        append("[user]\n\tname = " + who + "\n\temail = editor" + std::to_string(edits_) + "@x.org\n");
        model_.blocks.push_back({Block::kUser, {who, "editor" + std::to_string(edits_) + "@x.org"}, {}});
        note("outside: a [user] section appended");
        break;
      }
      case 1:
        if (included_) return outside_comment();
        git({"config", "--global", "include.path", (home_ / "local.gitconfig").string()});
        model_.blocks.push_back({Block::kInclude, {}, {}});
        included_ = true;
        note("outside: git config --global include.path");
        break;
      case 2: return outside_comment();
      case 3: {
        const std::string& u = any(kUserIncludes);
        append("[includeIf \"gitdir:" + (home_ / u).string() + "/\"]\n\tpath = " +
               (home_ / ("mine-" + tag(u) + ".gitconfig")).string() + "\n");
        model_.blocks.push_back({Block::kCondition, {}, u});
        note("outside: the user's own include of " + u);
        break;
      }
      case 4: {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home_ / ".config" / "com.tandrevik.ostrel" / "includes", ec)) {
          note("outside: an include file deleted: " + e.path().filename().string());
          fs::remove(e.path(), ec);
          break;
        }
        break;
      }
      default: {
        // git config --global user.name, run in a terminal; git refuses it
        // while the name is set more than once.
        const std::string who = "Terminal " + std::to_string(++edits_);
        git({"config", "--global", "user.name", who});
        auto users = std::count_if(model_.blocks.begin(), model_.blocks.end(),
                                   [](const Block& b) { return b.kind == Block::kUser; });
        if (users == 1) model_.activate({who, model_.blocks.front().ident.email});
        note("outside: git config --global user.name in a terminal");
      }
    }
    start();
    note("start");
    return checked();
  }
  bool outside_comment() {
    append(roll(2) == 0 ? "# vim: set ft=gitconfig:\n" : "\t# a note\n");
    note("outside: a comment appended");
    start();
    note("start");
    return checked();
  }

  // What an interrupted step changes: an activation, or a folder bound or
  // unbound. The model takes it; the answer says it.
  std::string interrupted_change(bool activation, std::string& id) {
    if (activation) {
      id = any(present_ids());
      model_.activate(model_.profile(id)->ident());
      return "activate " + id;
    }
    const std::string& folder = any(kFolders);
    if (model_.bound.count(folder) || present_ids().empty()) {
      model_.bound.erase(folder);
      return "unbind " + folder;
    }
    model_.bound[folder] = any(present_ids());
    return "bind " + folder + " to " + model_.bound[folder];
  }

  // What the application does for it.
  static void run_change(const std::vector<model::Profile>& list, bool activation, const std::string& id) {
    if (!activation) {
      (void)store::write_profiles_file(list);
      (void)sync_folder_rules(list);
      return;
    }
    for (const model::Profile& p : list) {
      if (p.id == id) (void)activate_profile(update_input_from_profile(p), store::load_profiles_if_readable, process::system_process_runner());
    }
  }

  // An interrupted step as set up: its change, which the model has taken, the
  // model of before it, and the list the application is to store.
  struct Interrupted {
    bool activation;
    Model before;
    std::string id;
    std::vector<model::Profile> list;
  };
  // Takes an interrupted change and arms the trap `trap` at one of its first
  // `runs` git runs; the note says it was `done` there, then `after`.
  Interrupted interrupt(const char* trap, int runs, const char* done, const char* after) {
    Interrupted step{roll(2) == 0 && !present_ids().empty(), model_, {}, {}};
    const std::string what = interrupted_change(step.activation, step.id);
    const int at = 1 + roll(runs);
    note(what + ", " + done + " at git run " + std::to_string(at) + after);
    trap_.arm(trap, at);
    step.list = model_.stored(home_);
    return step;
  }

  // A save or an activation killed at one of its git runs, then a start.
  bool killed() {
    const Interrupted step = interrupt("kill", 4, "killed", ", then a start");
    const bool activation = step.activation;
    const Model& before = step.before;
    pid_t child = ::fork();
    if (child == 0) {
      run_change(step.list, activation, step.id);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    trap_.disarm();
    start();
    // A killed activation happened whole or not at all: the model follows
    // what the global identity shows, the rest must match exactly.
    if (activation && commit_in("free") == before.expected("free")) model_ = before;
    return checked();
  }

  // A write held at one of its git runs: every commit made meanwhile is
  // made by the identity of before or of after.
  bool held() {
    const Interrupted step = interrupt("hold", 3, "held", ", with commits meanwhile");
    const bool activation = step.activation;
    const Model& before = step.before;
    std::atomic<bool> done{false};
    std::thread writer([&] {
      run_change(step.list, activation, step.id);
      done = true;
    });
    while (!trap_.held() && !done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bool whole = true;
    if (trap_.held()) {
      std::vector<std::string> all(kRepos.begin(), kRepos.end());
      std::string wrong = diverging(all, [&](const std::string& real, const Ident& seen) {
        return seen == before.expected(real) || seen == model_.expected(real);
      });
      if (!wrong.empty()) whole = fail("while held, " + wrong + ", neither the identity of before nor of after");
    }
    trap_.release();
    writer.join();
    trap_.disarm();
    return whole && checked();
  }

  bool saved_and_checked() {
    if (roll(4) == 0) {
      // A second program writes the global configuration all along.
      note("  (beside a second writer)");
      std::atomic<bool> stop{false};
      std::thread other([&] {
        for (int i = 0; !stop && i < 200; ++i) git({"config", "--global", "alias.loop" + std::to_string(i % 3), "status"});
      });
      save();
      stop = true;
      other.join();
    } else {
      save();
    }
    return checked();
  }

  // A real commit; who made it is read from the reflog line it writes
  // ("<old> <new> Name <email> <time> <zone>\tcommit: step"), which saves a
  // second git run. Name and e-mail address come from the same keys as the
  // author's.
  Ident commit_in(const std::string& repo) {
    const fs::path path = home_ / repo / "r";
    git({"-C", path.string(), "commit", "-q", "--allow-empty", "--no-verify", "-m", "step"});
    std::ifstream log(path / ".git" / "logs" / "HEAD");
    std::string line, last;
    while (std::getline(log, line)) last = line;
    const size_t open = last.find('<');
    const size_t close = last.find('>', open);
    if (open == std::string::npos || close == std::string::npos || open < 83) return {};
    return {last.substr(82, open - 83), last.substr(open + 1, close - open - 1)};
  }

  // Every repository a bound folder holds and one that none holds, each
  // committed to at once.
  std::vector<std::string> repos_to_check() {
    std::vector<std::string> in_bound, free;
    for (const std::string& repo : kRepos) {
      const bool held = std::any_of(model_.bound.begin(), model_.bound.end(), [&](const auto& b) {
        return model_.profile(b.second) && holds(real_of(b.first), real_of(repo));
      });
      (held ? in_bound : free).push_back(repo);
    }
    if (!free.empty()) in_bound.push_back(any(free));
    return in_bound;
  }

  // The first repository whose commit does not fit, as "<repo> committed as
  // <who>"; empty when all fit. Repositories are committed to at once, but
  // one reached by two paths ("lnk", "t/deep") one path after the other.
  std::string diverging(const std::vector<std::string>& repos, const std::function<bool(const std::string&, const Ident&)>& fits) {
    std::map<std::string, std::vector<std::string>> by_real;
    for (const std::string& repo : repos) by_real[real_of(repo)].push_back(repo);
    std::vector<std::future<std::string>> commits;
    for (const auto& [real, paths] : by_real) {
      commits.push_back(std::async(std::launch::async, [this, real = real, paths = paths, &fits] {
        for (const std::string& repo : paths) {
          Ident seen = commit_in(repo);
          if (!fits(real, seen)) return repo + " committed as " + shown(seen);
        }
        return std::string();
      }));
    }
    std::string out;
    for (auto& c : commits) {
      std::string got = c.get();
      if (!got.empty() && out.empty()) out = got;
    }
    return out;
  }

  bool checked() {
    std::string wrong = diverging(repos_to_check(), [&](const std::string& real, const Ident& seen) {
      return seen == model_.expected(real);
    });
    if (wrong.empty()) return true;
    std::string repo = wrong.substr(0, wrong.find(' '));
    return fail(wrong + ", expected " + shown(model_.expected(real_of(repo))));
  }

  bool fail(const std::string& what) {
    std::ifstream in(home_ / ".gitconfig");
    std::stringstream file;
    file << in.rdbuf();
    failure_text = what + "\n--- the global file:\n" + file.str();
    return false;
  }

  std::mt19937 rng_;
  unsigned seed_;
  fs::path home_;
  Model model_;
  GitTrap trap_;
  std::vector<std::string> log_;
  int edits_ = 0;
  bool included_ = false;
};

unsigned env_number(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

TEST(IdentityModel, EveryCommitIsMadeByTheRightPerson) {
  const unsigned seed = env_number("OSTREL_MODEL_SEED", 20261218);
  const unsigned steps = env_number("OSTREL_MODEL_STEPS", 60);
  testing::TempHome home;
  Walk walk(seed, home.home());
  for (unsigned n = 0; n < steps; ++n) {
    if (!walk.step()) {
      FAIL() << walk.failure_text << "\n" << walk.trail();
    }
    if ((n + 1) % 500 == 0) std::fprintf(stderr, "identity model: seed %u, %u steps so far, 0 divergences\n", seed, n + 1);
  }
  std::printf("identity model: seed %u, %u steps, 0 divergences\n", seed, steps);
}

}  // namespace
}  // namespace ostrel::git
