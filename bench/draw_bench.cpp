// Cost of a frame's drawing against the cost of showing a frame.
//
// DrawFrameOffscreen: drawScreen without the present (clear, bird, fatigue
// bar and all fifteen texts) on an offscreen display of the window's format.
// DrawingOnlyOffscreen: the same without the clear: what the game's drawing
// adds to a frame. ClearAndPresentWindow: one Cls and an unpaced Flip of the
// real 640 by 480 window (needs DISPLAY; skipped without it).
// DrawScreenWindow: the whole frame on the real window, unpaced.
// Target: the drawing adds at most a tenth to the clear-and-present, and
// stays under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/game.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/testing.h"

namespace {

// A bird in flight with both wings above the body, so that both flap
// messages show and every text of the column is drawn; the bar is tall
// enough to lie under the text.
void flyingState() {
  using namespace game;
  centerx = 300;
  centery = 300;
  Leftwing = rightwing = 280;
  targetcenter = 301.299988f;
  targetleft = targetright = 285.5f;
  leftcount = rightcount = 20;
  leftcountt = 19.4000092f;
  rightcountt = 12.6000004f;
  fatigue = 100;
}

bool openDisplay(benchmark::State& state, bool offscreen) {
  if (!offscreen && !std::getenv("DISPLAY")) {
    state.SkipWithError("DISPLAY is not set");
    return false;
  }
  // The game's own start-up settings, so that the window draws on the
  // game's path (SDL's plain framebuffer).
  platform::initModules();
  platform::testing::useOffscreenDisplays(offscreen);
  // No pacing: hertz 0 makes Flip present at once.
  if (!platform::Graphics(640, 480, 0, 0, 0)) {
    state.SkipWithError("cannot open the display");
    return false;
  }
  flyingState();
  game::drawScreen();  // the first frame sets the line width that later ones keep
  return true;
}

void closeDisplay() {
  platform::EndGraphics();
  platform::testing::useOffscreenDisplays(false);
}

void drawing() {
  game::drawBird();
  game::drawFatigue();
  game::drawFlapStats();
}

void DrawFrameOffscreen(benchmark::State& state) {
  if (!openDisplay(state, true)) return;
  for (auto _ : state) {
    platform::Cls();
    drawing();
  }
  closeDisplay();
}
BENCHMARK(DrawFrameOffscreen)->Unit(benchmark::kMicrosecond);

void DrawingOnlyOffscreen(benchmark::State& state) {
  if (!openDisplay(state, true)) return;
  for (auto _ : state) drawing();
  closeDisplay();
}
BENCHMARK(DrawingOnlyOffscreen)->Unit(benchmark::kMicrosecond);

void ClearAndPresentWindow(benchmark::State& state) {
  if (!openDisplay(state, false)) return;
  for (auto _ : state) {
    platform::Cls();
    platform::Flip(0);
  }
  closeDisplay();
}
BENCHMARK(ClearAndPresentWindow)->Unit(benchmark::kMicrosecond);

void DrawScreenWindow(benchmark::State& state) {
  if (!openDisplay(state, false)) return;
  for (auto _ : state) {
    platform::Cls();
    drawing();
    platform::Flip(0);
  }
  closeDisplay();
}
BENCHMARK(DrawScreenWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
