// The page's update_profile call as the bridge makes it (dispatched from the
// GTK main thread, answered back on it) with the real shell around it: the
// GTK main loop, the tray indicator (hosted by the stand-in panel when it is
// built) and the real git, in a throw-away HOME under a private Xvfb and
// session bus. Measured with 10 and with 500 stored profiles: the round trip
// and the main thread's longest stall, seen by a GLib timeout that records
// how late it fires.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/commands/dispatcher.h"
#include "core/model/profile.h"
#include "core/store/profile_store.h"
#include "platform/gtk_platform.h"
#include "platform/main_thread.h"
#include "support/desktop_session.h"
#include "support/ratios.h"

namespace {

constexpr int kWarmUps = 3;       // the first calls after a new list rebuild the whole menu
constexpr int kRoundTrips = 8;    // measured per list size and block
constexpr int kBlocks = 4;        // 10, 500, 10, 500, ...: drift in the machine's load hits both sizes alike
constexpr int kProbeMs = 5;       // the stall probe's period
constexpr int kSettleMs = 300;    // after an answer, for the menu to reach the tray
constexpr double kRoundTripGoal = 1.2;
constexpr double kStallLimitMs = 50;
const int kSizes[2] = {10, 500};

int run_and_wait(const std::vector<std::string>& args) {
  const pid_t pid = ostrel::bench::spawn(args, true);
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  return status;
}

// The stand-in panel, when built: it hosts the indicator for as long as its
// standard input stays open. Its pid, or -1.
pid_t start_panel() {
#ifdef OSTREL_TRAY_HOST
  int input[2];
  if (pipe(input) != 0) return -1;
  const pid_t pid = ostrel::bench::spawn({OSTREL_TRAY_HOST}, true, input[0]);
  close(input[0]);  // the write end stays open until the process ends
  return pid;
#else
  return -1;
#endif
}

std::vector<ostrel::model::Profile> profiles(int count) {
  std::vector<ostrel::model::Profile> list;
  for (int i = 0; i < count; ++i) {
    ostrel::model::Profile profile;
    profile.id = "p" + std::to_string(i);
    profile.name = "User " + std::to_string(i);
    profile.email = "user" + std::to_string(i) + "@example.org";
    list.push_back(profile);
  }
  return list;
}

// Lateness of the probe while `watching`: the main thread's stalls.
struct StallProbe {
  gint64 due = 0;
  bool watching = false;
  double longest_ms = 0;

  static gboolean tick(gpointer self) {
    auto* probe = static_cast<StallProbe*>(self);
    const gint64 now = g_get_monotonic_time();
    if (probe->watching && probe->due > 0) {
      probe->longest_ms = std::max(probe->longest_ms, (now - probe->due) / 1000.0);
    }
    probe->due = now + kProbeMs * 1000;
    return G_SOURCE_CONTINUE;
  }
};

void run_loop_for(GMainLoop* loop, int ms) {
  g_timeout_add(ms, [](gpointer l) {
    g_main_loop_quit(static_cast<GMainLoop*>(l));
    return G_SOURCE_REMOVE;
  }, loop);
  g_main_loop_run(loop);
}

// One call from the main thread, answered on it; milliseconds, or -1 when
// the answer was not a success.
double round_trip(ostrel::platform::GtkPlatform& platform, GMainLoop* loop, int profile) {
  nlohmann::json args = {{"profile",
                          {{"name", "User " + std::to_string(profile)},
                           {"email", "user" + std::to_string(profile) + "@example.org"}}}};
  const gint64 start = g_get_monotonic_time();
  gint64 end = 0;
  bool ok = false;
  ostrel::commands::dispatch_command("update_profile", std::move(args), platform.handle(),
                                     [&](ostrel::commands::CommandOutcome outcome) {
                                       ostrel::platform::post_to_main([&, outcome = std::move(outcome)] {
                                         end = g_get_monotonic_time();
                                         ok = outcome.ok() && outcome.value().find("\"success\":true") !=
                                                                  std::string::npos;
                                         g_main_loop_quit(loop);
                                       });
                                     });
  g_main_loop_run(loop);
  return ok ? (end - start) / 1000.0 : -1;
}

struct Figures {
  std::vector<double> trips[2];
  double stall_ms[2] = {0, 0};
  int stalled_trips[2] = {0, 0};  // round trips with a stall over the limit
};

bool measure(ostrel::platform::GtkPlatform& platform, GMainLoop* loop, StallProbe& probe, Figures& figures) {
  for (int block = 0; block < kBlocks; ++block) {
    for (int s = 0; s < 2; ++s) {
      if (!ostrel::store::write_profiles_file(profiles(kSizes[s])).ok()) return false;
      for (int i = 0; i < kWarmUps + kRoundTrips; ++i) {
        const bool counted = i >= kWarmUps;
        probe.longest_ms = 0;
        probe.watching = counted;
        const double ms = round_trip(platform, loop, i % 2);
        run_loop_for(loop, kSettleMs);
        probe.watching = false;
        if (ms < 0) return false;
        if (!counted) continue;
        figures.trips[s].push_back(ms);
        figures.stall_ms[s] = std::max(figures.stall_ms[s], probe.longest_ms);
        if (probe.longest_ms > kStallLimitMs) ++figures.stalled_trips[s];
      }
    }
  }
  return true;
}

void register_figures(const Figures& figures) {
  const double trip[2] = {ostrel::bench::median(figures.trips[0]), ostrel::bench::median(figures.trips[1])};
  char text[256];
  std::snprintf(text, sizeof text,
                "update_profile round trip, 500 over 10 profiles (median of %d): %.1f ms, %.1f ms",
                kBlocks * kRoundTrips, trip[1], trip[0]);
  benchmark::RegisterBenchmark("BM_UpdateProfileRoundTrip", [=, label = std::string(text)](benchmark::State& state) {
    for (auto _ : state) {
    }
    state.counters["ms_10"] = trip[0];
    state.counters["ms_500"] = trip[1];
    ostrel::bench::report_ratio(state, label, trip[1] / trip[0], kRoundTripGoal);
  })->Iterations(1);
  for (int s = 0; s < 2; ++s) {
    std::snprintf(text, sizeof text,
                  "longest main-thread stall with %d profiles over %.0f ms: %.1f ms (%d of %d round trips over it)",
                  kSizes[s], kStallLimitMs, figures.stall_ms[s], figures.stalled_trips[s], kBlocks * kRoundTrips);
    const double stall = figures.stall_ms[s];
    const int stalled = figures.stalled_trips[s];
    benchmark::RegisterBenchmark(("BM_MainThreadStall/" + std::to_string(kSizes[s])).c_str(),
                                 [=, label = std::string(text)](benchmark::State& state) {
                                   for (auto _ : state) {
                                   }
                                   state.counters["stall_ms"] = stall;
                                   state.counters["stalled_trips"] = stalled;
                                   ostrel::bench::report_ratio(state, label, stall / kStallLimitMs, 1.0);
                                 })
        ->Iterations(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A session bus of our own for the indicator and the stand-in panel.
  if (!ostrel::bench::in_own_session_bus(argc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char home_template[] = "/tmp/ostrel-bench-tray-XXXXXX";
  if (!mkdtemp(home_template)) return 1;
  const std::string home = home_template;
  ostrel::bench::set_home(home);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  const pid_t xvfb = ostrel::bench::start_xvfb();
  if (xvfb <= 0) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  const pid_t panel = start_panel();
  bool ok = gtk_init_check(&argc, &argv);
  std::filesystem::create_directories(home + "/.config/com.tandrevik.ostrel");
  std::ofstream(home + "/.config/com.tandrevik.ostrel/settings.json") << "{\"trayEnabled\": true}";
  ok = ok && run_and_wait({"git", "config", "--global", "user.name", "User 0"}) == 0 &&
       run_and_wait({"git", "config", "--global", "user.email", "user0@example.org"}) == 0 &&
       ostrel::store::write_profiles_file(profiles(kSizes[0])).ok();

  Figures figures;
  if (ok) {
    ostrel::AppState state;
    ostrel::platform::GtkPlatform platform(state, {argv[0]});
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    StallProbe probe;
    g_timeout_add(kProbeMs, &StallProbe::tick, &probe);
    (void)platform.refresh_tray();  // as setup does
    run_loop_for(loop, 1000);       // the panel takes the icon
    ok = measure(platform, loop, probe, figures);
    g_main_loop_unref(loop);
  }
  if (panel > 0) kill(panel, SIGTERM);
  kill(xvfb, SIGTERM);
  if (panel > 0) waitpid(panel, nullptr, 0);
  waitpid(xvfb, nullptr, 0);
  std::filesystem::remove_all(home);
  if (!ok) {
    std::fprintf(stderr, "the round trips did not complete\n");
    return 1;
  }
  register_figures(figures);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The indicator and the pools stay until the process ends; end it here.
  std::fflush(nullptr);
  _exit(0);
}
