// Reading "profiles.json": our one-pass record reader against nlohmann's
// parser followed by conversion of the generic value, as a speed ratio.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "core/model/profile.h"
#include "support/ratios.h"

namespace {

using ostrel::model::Profile;

// The index alone decides the content, so every run reads identical text. For i = 7 the name is
// "Developer Number 7" and pull_rebase is false, as 7 is odd.
ostrel::model::Profile full_profile(std::size_t i) {
  std::string n = std::to_string(i);
  ostrel::model::Profile p;
  p.id = "profile-" + n + "-5f0c2a7e-9b1d-4c3a-8e2f";
  p.name = "Developer Number " + n;
  p.email = "developer" + n + "@example.com";
  // The quotes have to be escaped in JSON and the dash is three UTF-8 bytes, so both readers must
  // handle more than plain ASCII.
  p.description = "Work identity for the \"platform\" team \xE2\x80\x94 repos under ~/work/" + n;
  p.editor = "code";
  p.pull_rebase = i % 2 == 0;
  p.autocrlf = "input";
  p.default_branch = "main";
  p.push_default = "simple";
  p.color_ui = "auto";
  p.ssh_key = "~/.ssh/id_ed25519_" + n;
  p.signing_mode = "ssh";
  p.signing_key = "~/.ssh/id_ed25519_" + n + ".pub";
  p.directories = std::vector<std::string>{"~/work/" + n, "/srv/repos/team-" + n, "~/src/github.com/org" + n};
  return p;
}

std::string pretty_file(std::size_t count) {
  std::vector<ostrel::model::Profile> list;
  for (std::size_t i = 0; i < count; ++i) list.push_back(full_profile(i));
  std::string out;
  ostrel::json::JsonWriter writer(out, "  ");
  ostrel::model::serialize_profiles_pretty(writer, list);
  return out;
}

// The largest file the store accepts: 5 MiB.
std::string five_mib_file() {
  std::size_t count = 500;
  std::string text = pretty_file(count);
  // Scales the count by the size measured for 500 profiles: were that 300,000 bytes, 500 *
  // 5,242,880 / 300,000 gives 8738. Multiplying first keeps the integer division precise. Higher
  // indexes have more digits and longer records, so the estimate can overshoot; the loop below
  // then drops one profile at a time until the text fits.
  count = count * (5u * 1024 * 1024) / text.size();
  while ((text = pretty_file(count)).size() > 5u * 1024 * 1024) --count;
  return text;
}

// Built on the first call and kept for the whole program. main asks for the size before running
// the benchmarks, so generating the text never falls into a timed loop.
const std::string& file_500() {
  static const std::string text = pretty_file(500);
  return text;
}

const std::string& file_5mib() {
  static const std::string text = five_mib_file();
  return text;
}

void read_ours(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    ostrel::Result<std::vector<ostrel::model::Profile>> r = ostrel::model::parse_profiles_json(text);
    // A rejected text marks the benchmark as failed, so that a quick refusal is not reported as a
    // fast read.
    if (!r.ok()) state.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void read_nlohmann(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    // No callback and no exceptions: malformed text yields a discarded value instead of a throw,
    // and the failure is left to the conversion's result.
    ostrel::json::JsonValue value = ostrel::json::JsonValue::parse(text, nullptr, false);
    // The value is moved because nothing needs it afterwards. Parsing and conversion are timed
    // together, since read_ours also ends with finished profiles.
    ostrel::Result<std::vector<ostrel::model::Profile>> r = ostrel::model::profiles_from_value(std::move(value));
    if (!r.ok()) state.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Profiles500_Ours(benchmark::State& s) { read_ours(s, file_500()); }
void BM_Profiles500_Nlohmann(benchmark::State& s) { read_nlohmann(s, file_500()); }
void BM_Profiles5MiB_Ours(benchmark::State& s) { read_ours(s, file_5mib()); }
void BM_Profiles5MiB_Nlohmann(benchmark::State& s) { read_nlohmann(s, file_5mib()); }

BENCHMARK(BM_Profiles500_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Profiles500_Nlohmann)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Profiles5MiB_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Profiles5MiB_Nlohmann)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Besides recording the sizes with the results, these calls build both texts ahead of the runs.
  benchmark::AddCustomContext("files", "500 profiles = " + std::to_string(file_500().size()) +
                                           " bytes; 5 MiB file = " + std::to_string(file_5mib().size()) + " bytes");
  // The peer comes first here, so a ratio above 1 means our reader is the faster one.
  ostrel::bench::declare_ratio("500 profiles: nlohmann+conversion / ours", "BM_Profiles500_Nlohmann",
                               "BM_Profiles500_Ours");
  ostrel::bench::declare_ratio("5 MiB: nlohmann+conversion / ours", "BM_Profiles5MiB_Nlohmann", "BM_Profiles5MiB_Ours");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
