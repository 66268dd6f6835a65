// Pacing and resource use of the real window. Needs an X server in DISPLAY
// (scripts/bench.sh starts a private Xvfb for it).
//
// Pacing: opens the window through platform::Graphics at 60 Hz and runs 600
// passes (key query, Cls, Flip(-1)), taking the time right after each
// present (on the monotonic clock under the platform's millisecond clock, so
// that presents and the pacer's targets share one time line). Targets: every
// interval between presents within 1 ms of its 16/17/17 ms target, frame 600
// presented 10 000 ms after the display opened within 2 ms, and a loop that
// sleeps instead of spinning (CPU time per pass).
//
// Resources: runs the game and bare_window (an SDL window of the same size
// that only clears and presents at 60 Hz) side by side, lets them warm up,
// measures both over the same stretch, and compares CPU share (from each
// process's CPU clock, /proc/<pid>/stat beside it) and resident memory
// (/proc/<pid>/status VmRSS and VmHWM), in several rounds. Target: the
// game within 1.15x the CPU and 1.2x the memory of the bare window on the
// cheapest path (SDL's plain framebuffer), as the median of the rounds'
// ratios. The bare window on SDL's default path is shown beside them.
//
//   pacing_bench [--seconds N] [--rounds N]   (defaults: 10 s, 5 rounds)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/detail.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "support/game_process.h"
#include "support/x11_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;
using testsupport::GameLaunch;
using testsupport::X11Client;

constexpr int kPasses = 600;
constexpr int kHertz = 60;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Now on the monotonic clock under the platform's millisecond clock, in
// milliseconds.
double monotonicNowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Where the platform's millisecond clock, which the pacing counts on,
// started on that clock: found by watching it tick over (at most a
// millisecond of spinning).
double platformClockZeroMs() {
  const std::int64_t start = platform::clock().millisecs();
  for (;;) {
    const double now = monotonicNowMs();
    const std::int64_t tick = platform::clock().millisecs();
    if (tick != start) return now - static_cast<double>(tick);
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

// The pacing of 600 passes through Flip(-1). False when it cannot be measured.
bool pacing() {
  platform::initModules();
  platform::AppTitle("pacing bench");
  if (!platform::Graphics(640, 480, 0, kHertz, 0)) {
    std::printf("Pacing: cannot open the window (is DISPLAY set?)\n");
    return false;
  }
  // The moment the display opened, on the pacer's own millisecond count.
  const double opened =
      platformClockZeroMs() + static_cast<double>(platform::detail::currentDisplay()->pacer.target());
  const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  std::vector<double> presented;
  presented.reserve(kPasses);
  for (int pass = 0; pass < kPasses; ++pass) {
    platform::KeyHit(platform::KEY_ESCAPE);
    platform::Cls();
    platform::Flip(-1);
    presented.push_back(monotonicNowMs());
  }
  const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  platform::EndGraphics();

  // Frame i is due floor(1000 i / 60) ms after the display opened: periods
  // of 16, 17, 17 ms.
  auto due = [](int frame) { return static_cast<double>(1000 * frame / kHertz); };
  int off = 0;
  double lo = 1e9, hi = 0;
  std::vector<double> misses;  // how far each interval is from its target
  for (int i = 1; i < kPasses; ++i) {
    const double interval = presented[i] - presented[i - 1];
    const double target = due(i + 1) - due(i);
    lo = std::min(lo, interval);
    hi = std::max(hi, interval);
    misses.push_back(std::abs(interval - target));
    if (misses.back() > 1.0) ++off;
  }
  std::vector<double> late;  // how long after its own target each frame came
  for (int i = 0; i < kPasses; ++i) late.push_back(presented[i] - opened - due(i + 1));
  const double total = presented.back() - opened;
  const double perPass = cpu / kPasses * 1e6;
  const double share = cpu / (total / 1000.0) * 100.0;
  const bool ok = off == 0 && std::abs(total - 1000.0 * kPasses / kHertz) <= 2.0;

  std::printf("Pacing: %d passes of KeyHit, Cls and Flip(-1) on the 640x480 window at %d Hz\n",
              kPasses, kHertz);
  std::printf("  intervals between presents: %d, targets 16/17/17 ms\n", kPasses - 1);
  std::printf("    off their target by more than 1 ms: %d\n", off);
  std::printf("    shortest %.3f ms, longest %.3f ms\n", lo, hi);
  std::printf("    distance from the target: median %.3f ms, 99th percentile %.3f ms, most %.3f ms\n",
              percentile(misses, 0.5), percentile(misses, 0.99), percentile(misses, 1.0));
  std::printf("  frame %d presented %.3f ms after the display opened (target 10000 +- 2 ms)\n",
              kPasses, total);
  std::printf("  each frame after its own target: earliest %.3f ms, median %.3f ms, latest %.3f ms\n",
              percentile(late, 0.0), percentile(late, 0.5), percentile(late, 1.0));
  std::printf("  CPU time per pass: %.1f us (%.2f%% of one core)\n", perPass, share);
  std::printf("  => pacing targets %s\n\n", ok ? "met" : "MISSED");
  return true;
}

struct Usage {
  bool ok = false;
  double cpuShare = 0;       // percent of one core, from the process's CPU clock
  double cpuShareTicks = 0;  // the same from /proc/<pid>/stat utime + stime
  double framesPerSecond = 0;
  long rssKb = 0, hwmKb = 0, anonKb = 0, fileKb = 0, shmemKb = 0;
};

long statusField(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

// utime + stime of /proc/<pid>/stat, in seconds.
double statCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
  if (f.size() < 13) return 0;
  return (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs the programs of `launches` side by side on `display`, lets them
// settle, and measures them over the same `seconds`, so that the machine's
// load at the time weighs on each alike.
std::vector<Usage> measure(const std::string& display, std::vector<GameLaunch> launches,
                           int seconds) {
  std::vector<Usage> usage(launches.size());
  X11Client x(display);
  std::vector<std::unique_ptr<ChildProcess>> programs;
  std::vector<testsupport::XWindow> windows;
  std::vector<clockid_t> clocks;
  for (auto& launch : launches) {
    launch.display = display;
    programs.push_back(std::make_unique<ChildProcess>(testsupport::gameSpawnOptions(launch)));
    ChildProcess& p = *programs.back();
    // SDL replaces its first window with one for OpenGL when it takes that
    // path; wait for one that stays.
    std::optional<testsupport::XWindow> window;
    const auto deadline = Clock::now() + 60s;
    while (!window && Clock::now() < deadline && p.running()) {
      window = x.waitForWindow(p.pid(), 60s);
      if (window && !x.waitMapped(*window, 60s)) window.reset();
    }
    clockid_t clock;
    if (!window || clock_getcpuclockid(p.pid(), &clock) != 0) {
      std::printf("  %s did not show its window: %s\n", launch.program.c_str(),
                  p.stderrText().c_str());
      return usage;
    }
    windows.push_back(*window);
    clocks.push_back(clock);
  }
  // The window found may still be the one that SDL swaps for an OpenGL one
  // and presents nothing in: look again while frames do not come.
  for (size_t i = 0; i < windows.size(); ++i) {
    const auto deadline = Clock::now() + 60s;
    while (!x.waitForPresents(windows[i], 2 * kHertz, 5s)) {
      const auto again = x.waitForWindow(programs[i]->pid(), 5s);
      if (again) windows[i] = *again;
      if (Clock::now() >= deadline || !programs[i]->running()) {
        std::printf("  %s presented no frames: %s\n", launches[i].program.c_str(),
                    programs[i]->stderrText().c_str());
        return usage;
      }
    }
  }

  std::vector<double> cpu0, ticks0;
  std::vector<long> frames0;
  for (size_t i = 0; i < programs.size(); ++i) {
    cpu0.push_back(cpuSeconds(clocks[i]));
    ticks0.push_back(statCpuSeconds(programs[i]->pid()));
    frames0.push_back(x.presentCount(windows[i]));
  }
  const auto t0 = Clock::now();
  // Counting frames as they come keeps the recording of the server's
  // traffic from piling up unread.
  while (Clock::now() - t0 < std::chrono::seconds(seconds)) {
    x.presentCount(windows[0]);
    std::this_thread::sleep_for(20ms);
  }
  const double wall = ms(Clock::now() - t0) / 1000.0;
  for (size_t i = 0; i < programs.size(); ++i) {
    const pid_t pid = programs[i]->pid();
    Usage& u = usage[i];
    u.cpuShare = (cpuSeconds(clocks[i]) - cpu0[i]) / wall * 100.0;
    u.cpuShareTicks = (statCpuSeconds(pid) - ticks0[i]) / wall * 100.0;
    u.framesPerSecond = static_cast<double>(x.presentCount(windows[i]) - frames0[i]) / wall;
    u.rssKb = statusField(pid, "VmRSS");
    u.hwmKb = statusField(pid, "VmHWM");
    u.anonKb = statusField(pid, "RssAnon");
    u.fileKb = statusField(pid, "RssFile");
    u.shmemKb = statusField(pid, "RssShmem");
    u.ok = programs[i]->running();
  }

  // End each as a person would; SIGTERM if that does not work.
  for (size_t i = 0; i < programs.size(); ++i) {
    if (x.focus(windows[i], 10s)) {
      x.pressKey("Escape");
      x.releaseKey("Escape");
    }
    if (!programs[i]->waitFor(10s)) programs[i]->stop();
  }
  return usage;
}

// CPU and memory of the game against the bare window. False when a program
// could not be measured.
bool resources(const std::string& display, int seconds, int rounds) {
  const std::string bare =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bare_window").string();
  struct Subject {
    const char* name;
    GameLaunch launch;
    std::vector<Usage> runs;
  };
  std::vector<Subject> subjects(3);
  subjects[0].name = "game (quillombird)";
  subjects[1].name = "bare window, cheapest path";
  subjects[1].launch.program = bare;
  subjects[2].name = "bare window, SDL default path";
  subjects[2].launch.program = bare;
  subjects[2].launch.args = {"--default-path"};

  // The game and the cheapest bare window run side by side, started in
  // turns first and second; the default path, which keeps cores busy with
  // software OpenGL, runs on its own.
  for (int round = 0; round < rounds; ++round) {
    const bool gameFirst = round % 2 == 0;
    const auto pair = gameFirst
                          ? measure(display, {subjects[0].launch, subjects[1].launch}, seconds)
                          : measure(display, {subjects[1].launch, subjects[0].launch}, seconds);
    subjects[0].runs.push_back(pair[gameFirst ? 0 : 1]);
    subjects[1].runs.push_back(pair[gameFirst ? 1 : 0]);
    subjects[2].runs.push_back(measure(display, {subjects[2].launch}, seconds)[0]);
  }

  std::printf("\nResources at 60 Hz: %d s measured after 2 s of warm-up, mean of %d round(s);\n"
              "the game and the cheapest bare window side by side\n",
              seconds, rounds);
  std::printf("  %-30s %9s %11s %7s %9s %9s   %s\n", "program", "CPU", "(/proc)", "fps",
              "VmRSS", "VmHWM", "RSS anon/file/shmem");
  struct Mean {
    double cpu = 0, ticks = 0, fps = 0, rss = 0, hwm = 0, anon = 0, file = 0, shmem = 0;
    bool ok = true;
  };
  std::vector<Mean> means;
  for (const auto& s : subjects) {
    Mean m;
    for (const auto& u : s.runs) {
      m.ok = m.ok && u.ok;
      m.cpu += u.cpuShare / rounds;
      m.ticks += u.cpuShareTicks / rounds;
      m.fps += u.framesPerSecond / rounds;
      m.rss += u.rssKb / 1024.0 / rounds;
      m.hwm += u.hwmKb / 1024.0 / rounds;
      m.anon += u.anonKb / 1024.0 / rounds;
      m.file += u.fileKb / 1024.0 / rounds;
      m.shmem += u.shmemKb / 1024.0 / rounds;
    }
    means.push_back(m);
    std::printf("  %-30s %8.3f%% %9.2f%% %7.1f %6.1f MB %6.1f MB   %.1f/%.1f/%.1f MB%s\n", s.name,
                m.cpu, m.ticks, m.fps, m.rss, m.hwm, m.anon, m.file, m.shmem,
                m.ok ? "" : "  (FAILED)");
  }
  // The ratios are taken within each round, where both programs ran through
  // the same stretch of the machine's load, and the median round counts.
  std::vector<double> cpuRatios, rssRatios, hwmRatios;
  std::printf("  per round, game / cheapest bare window:");
  for (int r = 0; r < rounds; ++r) {
    const Usage& g = subjects[0].runs[r];
    const Usage& b = subjects[1].runs[r];
    cpuRatios.push_back(g.cpuShare / b.cpuShare);
    rssRatios.push_back(static_cast<double>(g.rssKb) / static_cast<double>(b.rssKb));
    hwmRatios.push_back(static_cast<double>(g.hwmKb) / static_cast<double>(b.hwmKb));
    std::printf("%s %.3f%%/%.3f%% = %.2fx", r ? "," : "", g.cpuShare, b.cpuShare, cpuRatios.back());
  }
  std::printf("\n");
  const Mean& game = means[0];
  const Mean& cheap = means[1];
  const double cpuRatio = median(cpuRatios);
  const double rssRatio = median(rssRatios);
  const double hwmRatio = median(hwmRatios);
  const bool ok = game.ok && cheap.ok && cpuRatio <= 1.15 && rssRatio <= 1.2 && hwmRatio <= 1.2;
  std::printf("  game against the bare window on the cheapest path, median of the rounds' ratios:\n");
  std::printf("    CPU %.2fx (target at most 1.15x; rounds %.2fx to %.2fx)\n", cpuRatio,
              *std::min_element(cpuRatios.begin(), cpuRatios.end()),
              *std::max_element(cpuRatios.begin(), cpuRatios.end()));
  std::printf("    VmRSS %.2fx, VmHWM %.2fx (target at most 1.2x)\n", rssRatio, hwmRatio);
  std::printf("  => resource targets %s\n", ok ? "met" : "MISSED");
  return game.ok && cheap.ok && means[2].ok;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10, rounds = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "pacing_bench: needs an X server in DISPLAY (see scripts/bench.sh)\n");
    return 2;
  }
  // Missed targets show in the report; only a run that could not measure
  // fails.
  const bool paced = pacing();
  const bool compared = resources(display, seconds, rounds);
  return paced && compared ? 0 : 1;
}
