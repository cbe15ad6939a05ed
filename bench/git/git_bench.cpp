// Activation and live reading against the bare git command lines they run:
// the time of each engine operation as a ratio of its bare counterpart
// measured in the same loop (goal: at most 1.05).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <vector>
#include <string>

#include "core/git/apply_profile.h"
#include "core/git/config_entries.h"
#include "core/git/live_identity.h"
#include "core/process/process_runner.h"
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
  UpdateProfileInput input;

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
    Result<std::vector<ConfigEntry>> entries = profile_config_entries(input);
    for (const ConfigEntry& e : entries.value()) {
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

double seconds_of(const std::function<void()>& fn) {
  auto start = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Engine and bare runs alternate inside one loop, so that load from other
// processes falls on both alike; the order flips every iteration.
void run_paired(benchmark::State& state, const std::function<void()>& engine, const std::function<void()>& bare,
                const char* label) {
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
  ostrel::bench::report_ratio(state, label, engine_total / bare_total, kGoal);
}

void BM_ApplyProfileVsScript(benchmark::State& state) {
  BenchHome& home = bench_home();
  run_paired(
      state,
      [&] {
        UpdateProfileAnswer answer = apply_profile_to_git(home.input);
        if (!answer.success) state.SkipWithError(answer.error.value_or("apply failed").c_str());
      },
      [&] {
        if (!run_process("sh", {home.script.string()}, RunMode::kWrite).succeeded()) state.SkipWithError("script failed");
      },
      "apply_profile_to_git / shell script of the same git command lines");
}

void BM_ReadLiveVsListing(benchmark::State& state) {
  bench_home();
  run_paired(
      state, [] { benchmark::DoNotOptimize(read_live_git_config()); },
      [] { benchmark::DoNotOptimize(run_process("git", {"config", "--global", "--list", "--null"}, RunMode::kRead)); },
      "read_live_git_config / bare git config --global --list --null");
}

// What the engine adds to a listing: parsing it and building the answer.
void BM_LiveAnswerFromListing(benchmark::State& state) {
  BenchHome& home = bench_home();
  if (!apply_profile_to_git(home.input).success) state.SkipWithError("apply failed");
  std::string listing = run_process("git", {"config", "--global", "--list", "--null"}, RunMode::kRead).out;
  for (auto _ : state) benchmark::DoNotOptimize(live_answer_from_config(parse_git_config_listing(listing)));
}

BENCHMARK(BM_LiveAnswerFromListing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyProfileVsScript)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_ReadLiveVsListing)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
