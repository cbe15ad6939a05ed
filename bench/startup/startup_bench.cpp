// Cold start to the first painted frame and idle memory (PSS of the process
// and its web and network processes) of the application against a bare
// WebKitGTK window, in one run under a private Xvfb and session bus; and the
// start of the application with 20 profiles bound to folders against one
// with none (start-up re-syncs their folder rules in the background).
// Before Xlib, which defines Status as a macro.
#include "core/git/folder_rules.h"
#include "core/store/profile_store.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/ratios.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr double kStartGoal = 1.15;
constexpr double kMemoryGoal = 1.10;
constexpr double kBoundGoal = 1.10;
constexpr int kBoundProfiles = 20;
constexpr auto kIdleWait = std::chrono::seconds(3);
constexpr auto kFrameTimeout = std::chrono::seconds(30);

std::optional<pid_t> window_pid(Display* display, Window window) {
  static Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) != Success || !data) {
    return std::nullopt;
  }
  pid_t pid = count == 1 ? static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) : -1;
  XFree(data);
  return pid;
}

// The large viewable top-level window of `pid`, if any.
std::optional<Window> find_window(Display* display, pid_t pid) {
  Window root_return, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable || attributes.width < 500) continue;
    if (window_pid(display, children[i]) == pid) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// True once the window shows anything but one flat colour.
bool painted(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool varied = false;
  for (int y = 0; y < image->height && !varied; y += 2) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
    for (int x = 0; x < image->width; ++x) {
      if ((row[x] & 0xFFFFFF) != (first & 0xFFFFFF)) {
        varied = true;
        break;
      }
    }
  }
  XDestroyImage(image);
  return varied;
}

std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> result;
  DIR* proc = opendir("/proc");
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close_paren = line.rfind(')');
    if (close_paren == std::string::npos) continue;
    std::istringstream rest(line.substr(close_paren + 2));
    char state;
    pid_t ppid;
    if (rest >> state >> ppid) result[pid] = ppid;
  }
  if (proc) closedir(proc);
  return result;
}

// PSS in kB of `root` and all its descendants.
long tree_pss_kb(pid_t root) {
  const auto ppids = parents();
  std::set<pid_t> tree = {root};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, ppid] : ppids) {
      if (tree.count(ppid) && tree.insert(pid).second) grew = true;
    }
  }
  long total = 0;
  for (pid_t pid : tree) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value;
    std::string unit;
    while (rollup >> key) {
      if (key == "Pss:" && rollup >> value >> unit) {
        total += value;
        break;
      }
      rollup.ignore(1 << 12, '\n');
    }
  }
  return total;
}

struct Sample {
  double start_ms = -1;
  long pss_kb = -1;
};

Sample measure(Display* display, const std::string& program) {
  Sample sample;
  const auto begin = Clock::now();
  const pid_t pid = ostrel::bench::spawn({program}, true);
  if (pid <= 0) return sample;
  std::optional<Window> window;
  while (Clock::now() - begin < kFrameTimeout) {
    if (!window) window = find_window(display, pid);
    if (window && painted(display, *window)) {
      sample.start_ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (sample.start_ms >= 0) {
    std::this_thread::sleep_for(kIdleWait);
    sample.pss_kb = tree_pss_kb(pid);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // its web processes go too
  return sample;
}

// A home whose data folder holds kBoundProfiles profiles, each bound to a
// folder of its own, with their folder rules in place.
bool make_bound_home(const std::string& home) {
  ostrel::bench::set_home(home);
  std::vector<ostrel::model::Profile> profiles;
  for (int i = 0; i < kBoundProfiles; ++i) {
    ostrel::model::Profile p;
    p.id = "bound-" + std::to_string(i);
    p.name = "Dev " + std::to_string(i);
    p.email = "dev" + std::to_string(i) + "@example.org";
    p.directories = std::vector<std::string>{home + "/work/" + std::to_string(i)};
    profiles.push_back(std::move(p));
  }
  if (!ostrel::store::write_profiles_file(profiles).ok()) return false;
  return ostrel::git::sync_folder_rules(profiles).ok();
}

// One figure of the series, as a benchmark of its own so that it reaches the
// JSON output: the first series' median against the second's.
void register_figure(const char* name, const char* what, int decimals, const char* unit, const std::vector<double>& ours,
                     const std::vector<double>& peers, const char* peer_name, const char* peer_key, double goal) {
  const double ostrel = ostrel::bench::median(ours);
  const double peer = ostrel::bench::median(peers);
  char text[256];
  std::snprintf(text, sizeof text, "%s (median of %d): ostrel %.*f %s, %s %.*f %s", what, kRuns, decimals, ostrel,
                unit, peer_name, decimals, peer, unit);
  benchmark::RegisterBenchmark(name, [=, label = std::string(text)](benchmark::State& state) {
    for (auto _ : state) {
    }
    state.counters["ostrel"] = ostrel;
    state.counters[peer_key] = peer;
    ostrel::bench::report_ratio(state, label, ostrel / peer, goal);
  })->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  // A session bus of our own, so the application's single-instance name is free.
  if (!ostrel::bench::in_own_session_bus(argc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char home_template[] = "/tmp/ostrel-bench-XXXXXX";
  char bound_template[] = "/tmp/ostrel-bench-bound-XXXXXX";
  if (!mkdtemp(home_template) || !mkdtemp(bound_template)) return 1;
  const std::string home = home_template;
  const std::string bound_home = bound_template;
  if (!make_bound_home(bound_home)) {
    std::fprintf(stderr, "the bound profiles could not be stored\n");
    return 1;
  }
  ostrel::bench::set_home(home);
  const pid_t xvfb = ostrel::bench::start_xvfb();
  if (xvfb <= 0) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  // Windows come and go between a query and the next request; that is no error here.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open %s\n", getenv("DISPLAY"));
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return 1;
  }

  // The application, the bare window, and the application with bound profiles.
  const std::string programs[3] = {OSTREL_APP, OSTREL_BARE_WINDOW, OSTREL_APP};
  std::vector<double> start[3], memory[3];
  bool failed = false;
  for (int run = 0; run <= kRuns && !failed; ++run) {
    for (int p = 0; p < 3 && !failed; ++p) {
      ostrel::bench::set_home(p == 2 ? bound_home : home);
      Sample sample = measure(display, programs[p]);
      if (sample.start_ms < 0) {
        std::fprintf(stderr, "%s showed no frame\n", programs[p].c_str());
        failed = true;
      } else if (run > 0) {  // run 0 warms the page cache for both alike
        start[p].push_back(sample.start_ms);
        memory[p].push_back(sample.pss_kb / 1024.0);
      }
    }
  }
  XCloseDisplay(display);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  std::filesystem::remove_all(home);
  std::filesystem::remove_all(bound_home);
  if (failed) return 1;

  register_figure("BM_StartToFirstFrame", "start to first frame", 0, "ms", start[0], start[1], "bare window",
                  "bare_window", kStartGoal);
  register_figure("BM_IdleMemory", "idle PSS, all processes", 1, "MB", memory[0], memory[1], "bare window",
                  "bare_window", kMemoryGoal);
  register_figure("BM_StartWithBoundProfiles", "start to first frame with 20 bound profiles", 0, "ms", start[2],
                  start[0], "without profiles", "without_profiles", kBoundGoal);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
