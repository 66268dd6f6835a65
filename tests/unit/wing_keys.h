// Flies the bird through getInput and updatebird with the wing keys scripted
// in the platform's key table, as the frame loop would, with no window open.
#pragma once

#include <gtest/gtest.h>

#include "game/game.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "support/flight_fixture.h"

namespace wingkeys {

// Holds or lets go of Z and M for the next key readings.
inline void setWingKeys(bool z, bool m) {
  using platform::testing::pressKey;
  using platform::testing::releaseKey;
  z ? pressKey(platform::KEY_Z) : releaseKey(platform::KEY_Z);
  m ? pressKey(platform::KEY_M) : releaseKey(platform::KEY_M);
}

// One pass of the frame loop without its drawing.
inline void fly(bool z, bool m) {
  setWingKeys(z, m);
  game::getInput();
  game::updatebird();
}

// Starts from the frame loop's start values with no key held, and leaves no
// key held for the tests that follow.
class FlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetFlightState();
    platform::testing::focusChanged();
  }
  void TearDown() override { platform::testing::focusChanged(); }
};

}  // namespace wingkeys
