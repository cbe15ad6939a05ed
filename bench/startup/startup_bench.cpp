// Cold start to the first painted frame and idle memory (PSS of the process
// and its web and network processes) of the application against a bare
// WebKitGTK window, in one run under a private Xvfb and session bus.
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

// One figure of the series, as a benchmark of its own so that it reaches the
// JSON output: the application's median against the bare window's.
void register_figure(const char* name, const char* what, int decimals, const char* unit,
                     const std::vector<double> (&values)[2], double goal) {
  const double ostrel = ostrel::bench::median(values[0]);
  const double bare = ostrel::bench::median(values[1]);
  char text[256];
  std::snprintf(text, sizeof text, "%s (median of %d): ostrel %.*f %s, bare window %.*f %s", what, kRuns, decimals,
                ostrel, unit, decimals, bare, unit);
  benchmark::RegisterBenchmark(name, [=, label = std::string(text)](benchmark::State& state) {
    for (auto _ : state) {
    }
    state.counters["ostrel"] = ostrel;
    state.counters["bare_window"] = bare;
    ostrel::bench::report_ratio(state, label, ostrel / bare, goal);
  })->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  // A session bus of our own, so the application's single-instance name is free.
  if (!ostrel::bench::in_own_session_bus(argc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char home_template[] = "/tmp/ostrel-bench-XXXXXX";
  if (!mkdtemp(home_template)) return 1;
  const std::string home = home_template;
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

  const std::string programs[2] = {OSTREL_APP, OSTREL_BARE_WINDOW};
  std::vector<double> start[2], memory[2];
  bool failed = false;
  for (int run = 0; run <= kRuns && !failed; ++run) {
    for (int p = 0; p < 2 && !failed; ++p) {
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
  if (failed) return 1;

  register_figure("BM_StartToFirstFrame", "start to first frame", 0, "ms", start, kStartGoal);
  register_figure("BM_IdleMemory", "idle PSS, all processes", 1, "MB", memory, kMemoryGoal);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
