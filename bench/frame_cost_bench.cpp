// Where a frame's CPU time goes, phase by phase, in the game's loop and in a
// bare SDL window that only clears and presents. Needs an X server in
// DISPLAY (scripts/bench.sh starts a private Xvfb for it).
//
// Game: the window opened through platform::Graphics at 60 Hz and the frame
// loop's own steps (KeyHit, Cls, drawBird, drawFatigue, drawFlapStats,
// Flip(-1), getInput, updatebird) with no key held. Bare window: SDL's plain
// framebuffer, one SDL_PollEvent loop, SDL_FillRect, the same pacing,
// SDL_UpdateWindowSurface, as bench/bare_window.cpp does. The two take turns
// in one process, 300 passes each, over several rounds; each phase is the
// thread's CPU clock around it, less the cost of reading that clock, and
// the table gives each phase's median over the rounds of its mean per pass.
// Flip's sleep is timed inside the clock's sleepUntil; the present is the rest of
// Flip.
//
//   frame_cost_bench [--rounds N] [--passes N]   (defaults: 5 rounds, 300 passes)
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "support/flight_fixture.h"

namespace {

double threadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The cost of one reading of the thread's CPU clock, taken off every phase.
double readingCost() {
  constexpr int kReadings = 20000;
  const double start = threadMicros();
  for (int i = 0; i < kReadings; ++i) threadMicros();
  return (threadMicros() - start) / kReadings;
}

// Phase times of one run, in microseconds summed over its passes.
using Phases = std::map<std::string, double>;

class Stopwatch {
 public:
  Stopwatch(Phases& phases, double overhead) : phases_(phases), overhead_(overhead) {
    last_ = threadMicros();
  }
  // Charges the time since the last lap to `phase`.
  void lap(const char* phase) {
    const double now = threadMicros();
    phases_[phase] += now - last_ - overhead_;
    last_ = threadMicros();
  }

 private:
  Phases& phases_;
  double overhead_;
  double last_;
};

// The platform's clock, with the CPU time of each sleep noted.
class TimedSleep final : public platform::Clock {
 public:
  explicit TimedSleep(platform::Clock& system) : system_(system) {}
  std::int64_t millisecs() override { return system_.millisecs(); }
  void sleepUntil(std::int64_t ms) override {
    const double start = threadMicros();
    system_.sleepUntil(ms);
    slept += threadMicros() - start;
  }
  double slept = 0;

 private:
  platform::Clock& system_;
};

const char* const kGamePhases[] = {"Escape query", "Cls", "drawBird", "drawFatigue",
                                   "drawFlapStats", "sleep", "present", "wing queries",
                                   "updatebird"};
const char* const kBarePhases[] = {"event pump", "clear", "sleep", "present"};

bool gameRun(int passes, double overhead, Phases& phases) {
  platform::initModules();
  platform::AppTitle("frame cost bench");
  testsupport::resetFlightState();
  if (!platform::Graphics(640, 480, 0, 60, 0)) return false;
  TimedSleep sleep(platform::clock());
  platform::setClock(&sleep);
  for (int i = 0; i < 30; ++i) game::drawScreen();  // settle
  Stopwatch watch(phases, overhead);
  for (int pass = 0; pass < passes; ++pass) {
    platform::KeyHit(platform::KEY_ESCAPE);
    watch.lap("Escape query");
    platform::Cls();
    watch.lap("Cls");
    game::drawBird();
    watch.lap("drawBird");
    game::drawFatigue();
    watch.lap("drawFatigue");
    game::drawFlapStats();
    watch.lap("drawFlapStats");
    const double slept = sleep.slept;
    platform::Flip(-1);
    watch.lap("present");
    phases["present"] -= sleep.slept - slept;
    phases["sleep"] += sleep.slept - slept;
    game::getInput();
    watch.lap("wing queries");
    game::updatebird();
    watch.lap("updatebird");
  }
  platform::setClock(nullptr);
  platform::EndGraphics();
  return true;
}

// One pass of the bare window, as bench/bare_window.cpp runs it.
void barePass(SDL_Window* window, SDL_Surface* surface, platform::Pacer& pacer, Stopwatch& watch) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  watch.lap("event pump");
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  watch.lap("clear");
  const int wait = pacer.next(static_cast<std::int64_t>(SDL_GetTicks64()));
  if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
  watch.lap("sleep");
  SDL_UpdateWindowSurface(window);
  watch.lap("present");
}

bool bareRun(int passes, double overhead, Phases& phases) {
  SDL_Window* window = SDL_CreateWindow("bare window", 32, 32, 640, 480, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return false;
  platform::Pacer pacer;
  pacer.start(60, static_cast<std::int64_t>(SDL_GetTicks64()));
  Phases settling;
  Stopwatch settle(settling, overhead);
  for (int pass = 0; pass < 30; ++pass) barePass(window, surface, pacer, settle);
  Stopwatch watch(phases, overhead);
  for (int pass = 0; pass < passes; ++pass) barePass(window, surface, pacer, watch);
  SDL_DestroyWindow(window);
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* title, const char* const* names, std::size_t count,
            const std::vector<Phases>& runs, int passes) {
  std::printf("%s\n", title);
  std::vector<double> totals(runs.size(), 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<double> perPass;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto found = runs[r].find(names[i]);
      const double us = found == runs[r].end() ? 0.0 : found->second / passes;
      perPass.push_back(us);
      totals[r] += us;
    }
    const auto [lo, hi] = std::minmax_element(perPass.begin(), perPass.end());
    std::printf("  %-16s %7.1f us   (rounds %.1f to %.1f)\n", names[i], median(perPass), *lo, *hi);
  }
  const auto [lo, hi] = std::minmax_element(totals.begin(), totals.end());
  std::printf("  %-16s %7.1f us   (rounds %.1f to %.1f)\n\n", "total", median(totals), *lo, *hi);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5, passes = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--passes") == 0) passes = std::max(1, std::atoi(argv[i + 1]));
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "frame_cost_bench: needs an X server in DISPLAY (see scripts/bench.sh)\n");
    return 2;
  }
  const double overhead = readingCost();
  std::vector<Phases> game(rounds), bare(rounds);
  for (int r = 0; r < rounds; ++r) {
    if (!gameRun(passes, overhead, game[r]) || !bareRun(passes, overhead, bare[r])) {
      std::fprintf(stderr, "frame_cost_bench: cannot open a window: %s\n", SDL_GetError());
      return 1;
    }
  }
  std::printf("CPU time per pass at 60 Hz, median of %d rounds of %d passes (thread CPU clock,\n"
              "%.2f us a reading taken off each phase)\n\n",
              rounds, passes, overhead);
  report("Game (platform window, the frame loop's steps, no key held):", kGamePhases,
         std::size(kGamePhases), game, passes);
  report("Bare SDL window (plain framebuffer, clear and present):", kBarePhases,
         std::size(kBarePhases), bare, passes);
  return 0;
}
