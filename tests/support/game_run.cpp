/*
 * Drives game::quillombird under a FakeClock whose afterSleep hook, set in SetUp, calls passSlept
 * after every sleep. Each such call stores the draw calls recorded since the previous one as a
 * DrawnFrame and restarts recording. run sets the pass that taps Escape and the keys pressed once
 * the display opens, then returns the frames. TearDown undoes the hooks and platform state and
 * resets the flight globals.
 */
#include "support/game_run.h"

#include <stdexcept>
#include <string>

#include "game/game.h"
#include "platform/keyboard.h"
#include "support/flight_fixture.h"

namespace testsupport {
namespace {

using platform::testing::DrawCall;

// Passes that may follow the one in which Escape is hit before the run is
// taken as runaway.
constexpr int kRunOn = 10;

// Keeps the first matching call and raises a gtest failure unless exactly one matched; with none
// it returns a default DrawCall.
DrawCall onlyCall(const DrawnFrame& frame, const std::string& op) {
  DrawCall found;
  int count = 0;
  for (const DrawCall& call : frame.calls) {
    if (call.op == op && ++count == 1) found = call;
  }
  EXPECT_EQ(count, 1) << op << " calls in one frame";
  return found;
}

}  // namespace

std::string DrawnFrame::row(double y) const {
  for (const DrawCall& call : calls) {
    // Only text at exactly x 0 and the given y counts; the first such call wins.
    if (call.op == "DrawText" && call.args == std::vector<double>{0, y}) return call.text;
  }
  return "";
}

DrawCall DrawnFrame::rect() const { return onlyCall(*this, "DrawRect"); }
DrawCall DrawnFrame::oval() const { return onlyCall(*this, "DrawOval"); }

void GameRun::passSlept() {
  frames_.push_back({platform::testing::drawCalls()});
  platform::testing::recordDrawCalls(true);  // empties the record for the next frame
  // Each pass sleeps once, so the sleep count is the pass number. With passes 3, the third sleep
  // taps Escape and the fourteenth throws.
  const int sleeps = static_cast<int>(clock.sleeps.size());
  if (sleeps == escapeAt_) {
    platform::testing::pressKey(platform::KEY_ESCAPE);
    platform::testing::releaseKey(platform::KEY_ESCAPE);
  }
  // The exception leaves through the game's loop and ends run.
  if (sleeps > escapeAt_ + kRunOn) {
    throw std::runtime_error("the frame loop ran " + std::to_string(kRunOn) +
                             " passes past the one that should have ended it");
  }
}

void GameRun::SetUp() {
  clock.afterSleep = [this] { passSlept(); };
  platform::setClock(&clock);
  platform::testing::useOffscreenDisplays(true);
  platform::testing::focusChanged();
  resetFlightState();
}

void GameRun::TearDown() {
  platform::testing::onDisplayOpened(nullptr);
  platform::testing::recordDrawCalls(false);
  platform::runEndHooks();
  platform::testing::useOffscreenDisplays(false);
  platform::testing::focusChanged();
  platform::setClock(nullptr);
  resetFlightState();
}

std::vector<DrawnFrame> GameRun::run(int passes, std::initializer_list<int> held) {
  resetFlightState();
  // Cleared so that sleep counting restarts at one for this run.
  clock.sleeps.clear();
  escapeAt_ = passes;
  frames_.clear();
  const std::vector<int> keys(held);
  // Opening the display empties the key table, so the keys go down after it.
  platform::testing::onDisplayOpened([keys] {
    for (int key : keys) platform::testing::pressKey(key);
  });
  platform::testing::recordDrawCalls(true);
  game::quillombird();
  platform::testing::recordDrawCalls(false);
  platform::testing::onDisplayOpened(nullptr);
  return std::move(frames_);
}

}  // namespace testsupport
