// Activation and live reading against the bare git command lines they run:
// the time of each engine operation as a ratio of its bare counterpart
// measured in the same loop (goal: at most 1.10 for the activation against
// the script of its keys, 1.05 for the reading); the median activation with
// 50 of 100 profiles bound to a folder each against the median with none
// bound (goal: at most 1.3), with the git runs each takes; and the git runs
// of a save that adds a shallow folder and of a start with 100 bound profiles.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "core/git/activation.h"
#include "core/git/apply_profile.h"
#include "core/git/config_entries.h"
#include "core/git/folder_rules.h"
#include "core/git/live_identity.h"
#include "core/process/process_runner.h"
#include "core/store/data_folder.h"
#include "core/store/profile_store.h"
#include "support/ratios.h"

namespace {

namespace fs = std::filesystem;
using namespace ostrel;

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A throw-away HOME with Git's global file inside it, a key file, and a
// script running the activation's own command lines one by one.
struct BenchHome {
  fs::path root;
  fs::path script;
  model::UpdateProfileInput input;

  BenchHome() {
    char pattern[] = "/tmp/ostrel-bench-XXXXXX";
    root = ::mkdtemp(pattern);
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / ".config").c_str(), 1);
    ::setenv("GIT_CONFIG_GLOBAL", (root / ".gitconfig").c_str(), 1);
    fs::create_directories(root / ".ssh");
    std::ofstream(root / ".ssh" / "id_bench") << "key";

    input.name = "Ada Lovelace";
    input.email = "ada@example.org";
    input.editor = "code";
    input.pull_rebase = true;
    input.autocrlf = "input";
    input.default_branch = "main";
    input.push_default = "simple";
    input.color_ui = "auto";
    input.ssh_key = "~/.ssh/id_bench";
    input.signing_mode = "ssh";
    input.signing_key = "~/.ssh/id_bench.pub";

    script = root / "activate.sh";
    std::ofstream out(script);
    out << "git config --global user.name " << shell_quote(input.name) << "\n";
    out << "git config --global user.email " << shell_quote(input.email) << "\n";
    Result<std::vector<git::ConfigEntry>> entries = git::profile_config_entries(input);
    for (const git::ConfigEntry& e : entries.value()) {
      out << "git config --global " << shell_quote(e.key) << " " << shell_quote(*e.value) << "\n";
    }
  }
  ~BenchHome() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

BenchHome& bench_home() {
  static BenchHome home;
  return home;
}

using Clock = std::chrono::steady_clock;
constexpr double kGoal = 1.05;
// An activation is one change of the file, where the script runs git once a key.
constexpr double kScriptGoal = 1.10;

double seconds_of(const std::function<void()>& fn) {
  auto start = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Engine and bare runs alternate inside one loop, so that load from other
// processes falls on both alike; the order flips every iteration.
void run_paired(benchmark::State& state, const std::function<void()>& engine, const std::function<void()>& bare,
                const char* label, double goal = kGoal) {
  double engine_total = 0;
  double bare_total = 0;
  bool engine_first = true;
  for (auto _ : state) {
    if (engine_first) {
      engine_total += seconds_of(engine);
      bare_total += seconds_of(bare);
    } else {
      bare_total += seconds_of(bare);
      engine_total += seconds_of(engine);
    }
    engine_first = !engine_first;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engine_total / n * 1e3;
  state.counters["bare_ms"] = bare_total / n * 1e3;
  ostrel::bench::report_ratio(state, label, engine_total / bare_total, goal);
}

void BM_ApplyProfileVsScript(benchmark::State& state) {
  BenchHome& home = bench_home();
  run_paired(
      state,
      [&] {
        Status applied = git::apply_profile_to_git(home.input);
        if (!applied.ok()) state.SkipWithError(applied.error().c_str());
      },
      [&] {
        if (!process::succeeded(process::run_process("sh", {home.script.string()}, process::RunMode::kWrite))) state.SkipWithError("script failed");
      },
      "apply_profile_to_git / shell script of the same git command lines", kScriptGoal);
}

void BM_ReadLiveVsListing(benchmark::State& state) {
  bench_home();
  run_paired(
      state, [] { benchmark::DoNotOptimize(git::read_live_git_config()); },
      [] { benchmark::DoNotOptimize(process::run_process("git", {"config", "--global", "--list", "--null"}, process::RunMode::kRead)); },
      "read_live_git_config / bare git config --global --list --null");
}

// The captured standard output; none when the child did not start.
std::string output_of(const process::RunResult& run) { return run.ok() ? run.value().out : std::string(); }

// What the engine adds to a listing: parsing it and building the answer.
void BM_LiveAnswerFromListing(benchmark::State& state) {
  BenchHome& home = bench_home();
  if (!git::apply_profile_to_git(home.input).ok()) state.SkipWithError("apply failed");
  std::string listing = output_of(process::run_process("git", {"config", "--global", "--list", "--null"}, process::RunMode::kRead));
  for (auto _ : state) benchmark::DoNotOptimize(git::live_answer_from_config(git::parse_git_config_listing(listing)));
}

void use_home(const fs::path& root) {
  ::setenv("HOME", root.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root / ".config").c_str(), 1);
  ::setenv("GIT_CONFIG_GLOBAL", (root / ".gitconfig").c_str(), 1);
}

constexpr int kStoredProfiles = 100;
constexpr int kBoundProfiles = 50;
constexpr double kBoundGoal = 1.3;

// The stored profile number `i`, its id made with `id_prefix`.
model::Profile developer(const std::string& id_prefix, int i) {
  model::Profile p;
  p.id = id_prefix + std::to_string(i);
  p.name = "Developer " + std::to_string(i);
  p.email = "dev" + std::to_string(i) + "@example.org";
  p.editor = "code";
  return p;
}

// A home below the bench home whose store holds kStoredProfiles profiles,
// the first kBoundProfiles of them bound to a folder each when `bound`, and
// the activation's key file.
fs::path activation_home(const char* name, bool bound) {
  fs::path root = bench_home().root / name;
  fs::create_directories(root / ".ssh");
  std::ofstream(root / ".ssh" / "id_bench") << "key";
  use_home(root);
  std::vector<model::Profile> profiles;
  for (int i = 0; i < kStoredProfiles; ++i) {
    model::Profile p = developer("profile-", i);
    p.signing_mode = "off";
    if (bound && i < kBoundProfiles) p.directories = std::vector<std::string>{(root / "work" / p.id).string()};
    profiles.push_back(std::move(p));
  }
  if (Status stored = store::write_profiles_file(profiles); !stored.ok()) std::fprintf(stderr, "%s\n", stored.error().c_str());
  return root;
}

bool activate(const model::UpdateProfileInput& input) {
  // The stored profiles, read as the application reads them.
  return git::activate_profile(input, store::load_profiles_if_readable, process::system_process_runner()).ok();
}

// The git processes `work` starts in `home`, counted by a stand-in on PATH.
int git_runs_of(const fs::path& home, const std::function<void()>& work) {
  fs::path shim = bench_home().root / "shim";
  fs::create_directories(shim);
  fs::path log = shim / "runs.log";
  std::string real = output_of(process::run_process("sh", {"-c", "command -v git"}, process::RunMode::kRead));
  real.erase(real.find_last_not_of('\n') + 1);
  {
    std::ofstream script(shim / "git");
    script << "#!/bin/sh\necho >> '" << log.string() << "'\nexec '" << real << "' \"$@\"\n";
  }
  fs::permissions(shim / "git", fs::perms::owner_all);
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  ::setenv("PATH", (shim.string() + ":" + old_path).c_str(), 1);
  use_home(home);
  fs::remove(log);
  work();
  ::setenv("PATH", old_path.c_str(), 1);
  std::ifstream in(log);
  return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

int git_runs_of_activation(const fs::path& home, const model::UpdateProfileInput& input) {
  return git_runs_of(home, [&] { activate(input); });
}

// The same activation in both homes, alternating so that load from other
// processes falls on both alike; nothing changes between activations.
void BM_ActivationBoundVsNone(benchmark::State& state) {
  const model::UpdateProfileInput input = bench_home().input;
  const fs::path bound = activation_home("bound", true);
  const fs::path none = activation_home("none", false);
  use_home(bound);
  if (!activate(input)) state.SkipWithError("activation failed");  // the first one writes the rules
  std::vector<double> bound_ms, none_ms;
  bool bound_first = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool is_bound = (turn == 0) == bound_first;
      use_home(is_bound ? bound : none);
      double ms = seconds_of([&] { activate(input); }) * 1e3;
      (is_bound ? bound_ms : none_ms).push_back(ms);
    }
    bound_first = !bound_first;
  }
  state.counters["bound_median_ms"] = ostrel::bench::median(bound_ms);
  state.counters["none_median_ms"] = ostrel::bench::median(none_ms);
  const int bound_runs = git_runs_of_activation(bound, input);
  const int none_runs = git_runs_of_activation(none, input);
  state.counters["bound_git_runs"] = bound_runs;
  state.counters["none_git_runs"] = none_runs;
  ostrel::bench::report_ratio(state,
                              "activation median, " + std::to_string(kBoundProfiles) + " of " +
                                  std::to_string(kStoredProfiles) + " profiles bound to a folder each / none bound (git runs " +
                                  std::to_string(bound_runs) + " / " + std::to_string(none_runs) + ")",
                              ostrel::bench::median(bound_ms) / ostrel::bench::median(none_ms), kBoundGoal);
  use_home(bench_home().root);
}

// What a save and a start cost in git runs: a save that binds one shallow
// folder above 30 bound ones, and a start of a new process with 100 bound
// profiles, whose include files it has not seen (their bytes differ from
// what this process wrote, not their entries).
void BM_SaveAndStartRuns(benchmark::State& state) {
  const fs::path root = bench_home().root / "runs";
  fs::create_directories(root);
  use_home(root);
  std::vector<model::Profile> deep(2);
  deep[0].id = "deep";
  deep[0].name = "Deep";
  deep[0].email = "deep@example.org";
  std::vector<std::string> folders;
  for (int i = 0; i < 30; ++i) folders.push_back((root / "x" / ("p" + std::to_string(i))).string());
  deep[0].directories = folders;
  deep[1].id = "shallow";
  deep[1].name = "Shallow";
  deep[1].email = "shallow@example.org";
  auto save = [](const std::vector<model::Profile>& list) {
    (void)store::write_profiles_file(list);
    (void)git::sync_folder_rules(list);
  };
  save(deep);
  std::vector<model::Profile> with_shallow = deep;
  with_shallow[1].directories = std::vector<std::string>{(root / "x").string()};
  int save_runs = 0;
  for (auto _ : state) {
    save(deep);
    save_runs = git_runs_of(root, [&] { save(with_shallow); });
  }
  state.counters["save_shallow_folder_git_runs"] = save_runs;

  std::vector<model::Profile> hundred;
  for (int i = 0; i < kStoredProfiles; ++i) {
    model::Profile p = developer("p", i);
    p.default_branch = "main";
    p.directories = std::vector<std::string>{(root / "b" / p.id).string()};
    hundred.push_back(std::move(p));
  }
  save(hundred);
  Result<fs::path> data = store::data_folder_location();
  for (const auto& e : fs::directory_iterator(data.value() / "includes")) std::ofstream(e.path(), std::ios::app) << "\n";
  const int start_runs = git_runs_of(root, [] {
    (void)git::sync_folder_rules_from(store::load_profiles_if_readable);
  });
  state.counters["start_100_bound_git_runs"] = start_runs;
  use_home(bench_home().root);
}

BENCHMARK(BM_SaveAndStartRuns)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveAnswerFromListing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyProfileVsScript)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_ReadLiveVsListing)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_ActivationBoundVsNone)->Unit(benchmark::kMillisecond)->Iterations(41);

}  // namespace

BENCHMARK_MAIN();
