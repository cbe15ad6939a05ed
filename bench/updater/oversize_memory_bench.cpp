// Peak memory of the update paths against over-size answers from a loopback
// server: a 1 GiB update channel document and a package that announces
// 600 MiB. Each case runs in a child process of its own, whose peak resident
// size the kernel reports when it ends; the ratio is that peak over the peak
// of a child that fetches a small channel document, so flat memory reads
// about 1.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/commands/update_channel.h"
#include "core/updater/updater.h"
#include "support/http_server.h"
#include "support/ratios.h"

namespace {

namespace fs = std::filesystem;
using ostrel::testing::HttpResponse;
using ostrel::testing::HttpServer;

// The peak resident size, in MiB, of a child that runs `work`.
double child_peak_mib(const std::function<void()>& work) {
  pid_t child = ::fork();
  if (child == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

HttpServer& server() {
  static HttpServer* serving = [] {
    auto* s = new HttpServer();
    HttpResponse channel{200, "application/json", "["};
    channel.filler_bytes = (1ull << 30) - 2;
    channel.rest = "]";
    s->route("/channel.json", channel);
    s->route("/small.json", {200, "application/json", R"({"version":"1.2.0"})"});
    HttpResponse package{200, "application/octet-stream", "x"};
    package.filler_bytes = (600ull << 20) - 1;
    s->route("/ostrel-new", package);
    HttpResponse streamed{200, "application/octet-stream", "x"};  // within the limit, length not announced
    streamed.filler_bytes = (200ull << 20) - 1;
    streamed.omit_length = true;
    s->route("/ostrel-streamed", streamed);
    return s;
  }();
  return *serving;
}

void report(benchmark::State& state, const std::string& label, const std::function<void()>& work) {
  const std::string small = server().url("/small.json");
  double peak = 0, baseline = 0;
  for (auto _ : state) {
    baseline = child_peak_mib([small] { (void)ostrel::commands::fetch_channel_json(small); });
    peak = child_peak_mib(work);
  }
  state.counters["peak_rss_MiB"] = peak;
  state.counters["baseline_rss_MiB"] = baseline;
  ostrel::bench::report_ratio(state, label, peak / baseline, 2.0);
}

void BM_ChannelOfOneGibibyte(benchmark::State& state) {
  const std::string url = server().url("/channel.json");
  report(state, "peak memory, 1 GiB channel document", [url] { (void)ostrel::commands::fetch_channel_json(url); });
}

// Downloads `path` as a package into a folder of its own; the signature
// check refuses it.
std::function<void()> download(const std::string& path) {
  return [url = server().url(path)] {
    const fs::path folder = fs::temp_directory_path() / ("ostrel-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "ostrel") << "old executable";
    ostrel::updater::UpdaterConfig config;
    config.target = folder / "ostrel";
    ostrel::updater::UpdatePackage package;
    package.version = "1.2.0";
    package.url = url;
    package.signature = "unused: the download is refused first";
    (void)ostrel::updater::download_and_install(config, package, nullptr);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  };
}

void BM_PackageAnnouncingSixHundredMebibytes(benchmark::State& state) {
  report(state, "peak memory, 600 MiB announced package", download("/ostrel-new"));
}

void BM_PackageOfTwoHundredMebibytesStreamed(benchmark::State& state) {
  report(state, "peak memory, 200 MiB package without a length", download("/ostrel-streamed"));
}

BENCHMARK(BM_ChannelOfOneGibibyte)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageAnnouncingSixHundredMebibytes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageOfTwoHundredMebibytesStreamed)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
