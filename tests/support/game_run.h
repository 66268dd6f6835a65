// Runs the game's entry as the process would, on an offscreen display with a
// scripted clock, for a given number of passes, and keeps what each frame
// asked the platform to draw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "support/fake_clock.h"

namespace testsupport {

// The drawing calls of one frame, from its first call to its Flip.
struct DrawnFrame {
  std::vector<platform::testing::DrawCall> calls;

  // The text drawn with its first cell at (0, y); "" when there is none.
  std::string row(double y) const;
  // The frame's one DrawRect call, the fatigue bar ({} when there is none).
  platform::testing::DrawCall rect() const;
  // The frame's one DrawOval call, the bird's head ({} when there is none).
  platform::testing::DrawCall oval() const;
};

// A test that runs the game's entry on an offscreen display, from the flight
// state's start values and an empty key table, with a scripted clock in
// place that only moves when slept on.
class GameRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the entry until Escape is hit during the `passes`-th pass, with the
  // `held` keys down from the moment the display opens, and answers the
  // frames drawn, one per pass. The flight state is put back to its start
  // values first, so a test may run the game more than once; the display
  // stays open until the test ends.
  //
  // Each sleep of the clock is the one in a pass's Flip: it closes that
  // pass's frame, and the sleep of the `passes`-th pass taps Escape, so that
  // the loop ends after that pass. A loop that runs on regardless is stopped
  // by an exception a few passes later, so that a broken Escape test fails
  // instead of running until memory runs out.
  std::vector<DrawnFrame> run(int passes, std::initializer_list<int> held = {});

  FakeClock clock;

 private:
  // Closes the frame of the pass whose sleep has just ended.
  void passSlept();

  int escapeAt_ = 0;
  std::vector<DrawnFrame> frames_;
};

}  // namespace testsupport
