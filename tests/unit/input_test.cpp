// The wing keys: flap counts built by held keys, and the raise of both wings.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "game/game.h"
#include "game/state.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "support/flight_fixture.h"
#include "wing_keys.h"

namespace {

using testsupport::expectState;
using testsupport::Outcome;
using wingkeys::setWingKeys;

class GetInput : public wingkeys::FlightTest {};

struct OneKey {
  const char* name;
  bool z, m;
  std::optional<float> Outcome::*own;
  std::optional<float> Outcome::*other;
};

void PrintTo(const OneKey& key, std::ostream* out) { *out << key.name; }

class GetInputOneKey : public wingkeys::FlightTest, public ::testing::WithParamInterface<OneKey> {};

// A held key counts 1, 2, ... 35 and then stays at 35, never 36; releasing it
// drops the count to 0 in one pass. One key alone raises no wing.
TEST_P(GetInputOneKey, CountsUpToTheCapAndDropsOnRelease) {
  const OneKey& key = GetParam();
  setWingKeys(key.z, key.m);
  for (int pass = 1; pass <= 40; ++pass) {
    SCOPED_TRACE(pass);
    game::getInput();
    Outcome want{.Leftwing = 480, .rightwing = 480};
    want.*key.own = static_cast<float>(pass < 35 ? pass : 35);
    want.*key.other = 0;
    expectState(want);
  }
  setWingKeys(false, false);
  game::getInput();
  Outcome released;
  released.*key.own = 0;
  expectState(released);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GetInputOneKey,
    ::testing::Values(OneKey{"Z", true, false, &Outcome::leftcount, &Outcome::rightcount},
                      OneKey{"M", false, true, &Outcome::rightcount, &Outcome::leftcount}),
    [](const auto& info) { return std::string(info.param.name); });

// The wings rise by 2 only when both keys are held and fatigue is below 85;
// the counts rise either way, and nothing else is touched.
TEST_F(GetInput, RaiseNeedsBothKeysAndFatigueBelow85) {
  struct Case {
    bool z, m;
    std::int32_t fatigue;
    float rise;
  };
  const Case kCases[] = {
      {true, true, 0, 2},  {true, true, 84, 2},  {true, true, 85, 0}, {true, true, 138, 0},
      {true, false, 0, 0}, {false, true, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "Z " << c.z << " M " << c.m << " fatigue " << c.fatigue);
    testsupport::resetFlightState();
    // Unequal heights and counts show which value each step writes.
    game::Leftwing = 300;
    game::rightwing = 310;
    game::leftcount = 10;
    game::rightcount = 3;
    game::fatigue = c.fatigue;
    setWingKeys(c.z, c.m);
    game::getInput();
    expectState({.centerx = 320, .centery = 480, .Leftwing = 300 - c.rise,
                 .leftcount = c.z ? 11.0f : 0.0f, .rightwing = 310 - c.rise,
                 .rightcount = c.m ? 4.0f : 0.0f, .targetcenter = 480, .targetleft = 480,
                 .targetright = 480, .leftcountt = 0, .rightcountt = 0, .fatigue = c.fatigue});
  }
}

// Z held first and M joining later: the wings rise from the first pass with
// both held, with unequal counts.
TEST_F(GetInput, WingsRiseOnceTheSecondKeyJoins) {
  setWingKeys(true, false);
  for (int pass = 1; pass <= 9; ++pass) game::getInput();
  expectState({.Leftwing = 480});
  setWingKeys(true, true);
  game::getInput();
  expectState({.Leftwing = 478, .leftcount = 10, .rightwing = 478, .rightcount = 1});
}

// A press and release between two readings is not seen: the count goes to 0
// or stays there, and no wing rises.
TEST_F(GetInput, KeyTappedBetweenReadingsReadsAsNotHeld) {
  for (const float before : {0.0f, 5.0f, 35.0f}) {
    SCOPED_TRACE(before);
    game::leftcount = before;
    game::rightcount = before;
    for (const int key : {platform::KEY_Z, platform::KEY_M}) {
      platform::testing::pressKey(key);
      platform::testing::releaseKey(key);
    }
    game::getInput();
    expectState({.Leftwing = 480, .leftcount = 0, .rightwing = 480, .rightcount = 0});
  }
}

}  // namespace
