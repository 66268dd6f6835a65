// Long flights from the start values, with the wing keys read through the
// key table as the frame loop reads them.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/game.h"
#include "game/state.h"
#include "support/flight_fixture.h"
#include "wing_keys.h"

namespace {

using testsupport::expectState;
using wingkeys::fly;
using wingkeys::setWingKeys;

class FlightSequence : public wingkeys::FlightTest {};

// The bird starts at the bottom edge, below the bound of 439: the true
// heights jump to 439 at once, whatever the keys.
TEST_F(FlightSequence, FirstUpdateBringsBodyAndWingsTo439) {
  const bool kKeys[][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& keys : kKeys) {
    SCOPED_TRACE(::testing::Message() << "Z " << keys[0] << " M " << keys[1]);
    testsupport::resetFlightState();
    fly(keys[0], keys[1]);
    expectState({.centery = 439, .Leftwing = 439, .rightwing = 439,
                 .targetcenter = 479.29998779296875f, .targetleft = 479.29998779296875f,
                 .targetright = 479.29998779296875f});
  }
}

// The smoothed heights climb from 480 by 0.7 a pass; the body's then swings
// around 439 by +0.3, +0.3, -0.7, drifting through rounding until it lands
// on 439 exactly, while the wings' stop just under it.
TEST_F(FlightSequence, SmoothedHeightsSettleAfterTheStart) {
  struct Step {
    int update;
    float targetcenter;
  };
  const Step kSteps[] = {{1, 479.29998779296875f},  {2, 478.5999755859375f},
                         {58, 439.3992919921875f},  {59, 438.69927978515625f},
                         {60, 438.999267578125f},   {61, 439.29925537109375f},
                         {62, 438.5992431640625f}};
  const float kWingsRest = 438.69927978515625f;
  int update = 0;
  int firstBelow439 = 0;
  for (const Step& s : kSteps) {
    while (update < s.update) {
      fly(false, false);
      if (++update >= 59) {
        SCOPED_TRACE(::testing::Message() << "update " << update);
        expectState({.targetleft = kWingsRest, .targetright = kWingsRest});
      }
      if (firstBelow439 == 0 && game::targetcenter < 439.0f) firstBelow439 = update;
    }
    EXPECT_EQ(s.targetcenter, game::targetcenter) << "update " << update;
  }
  EXPECT_EQ(59, firstBelow439);

  int firstOn439 = 0;
  while (update < 20000) {
    fly(false, false);
    ++update;
    if (firstOn439 == 0 && game::targetcenter == 439.0f) firstOn439 = update;
    if (firstOn439 != 0) {
      ASSERT_EQ(439.0f, game::targetcenter) << "update " << update;
    }
  }
  EXPECT_EQ(16384, firstOn439);
  expectState({.targetleft = kWingsRest, .targetright = kWingsRest});
}

// Both keys held from the start: counts 1, 2, ... 35 feed fatigue, which
// settles into a saw-tooth from 138 down to 69, 70 passes a tooth.
TEST_F(FlightSequence, FatigueWithBothKeysHeld) {
  const std::int32_t kFirst[] = {1, 4, 9, 8, 17, 16, 15, 30, 29, 28, 27, 26, 25, 52};
  struct Step {
    int update;
    std::int32_t fatigue;
  };
  const Step kLater[] = {{23, 89}, {43, 69}, {44, 138}};
  for (int update = 1; update <= 44 + 70 * 5; ++update) {
    fly(true, true);
    SCOPED_TRACE(update);
    if (update <= 14) {
      EXPECT_EQ(kFirst[update - 1], game::fatigue);
    }
    for (const Step& s : kLater) {
      if (s.update == update) {
        EXPECT_EQ(s.fatigue, game::fatigue);
      }
    }
    if (update >= 44) {
      EXPECT_EQ(138 - (update - 44) % 70, game::fatigue);
    }
  }
}

// With both keys held the wings rise only while fatigue is below 85: passes
// 1-23, 29-44, and from 45 on the 16 passes of each 70 that find fatigue at
// 84 down to 69.
TEST_F(FlightSequence, WingsRiseWhileFatigueAllowsIt) {
  setWingKeys(true, true);
  for (int pass = 1; pass <= 45 + 70 * 5; ++pass) {
    SCOPED_TRACE(pass);
    const bool raised = pass <= 23 || (pass >= 29 && pass <= 44) || (pass >= 45 && (pass - 45) % 70 >= 54);
    const float left = game::Leftwing;
    const float right = game::rightwing;
    game::getInput();
    expectState({.Leftwing = raised ? left - 2 : left, .rightwing = raised ? right - 2 : right});
    game::updatebird();
  }
}

// Z held for 60 passes and then released: the smoothed count climbs by 0.6
// a pass, never reaches 35, and comes to rest just below 0.
TEST_F(FlightSequence, SmoothedCountOverAHoldAndRelease) {
  struct Step {
    int update;
    float leftcountt;
  };
  const Step kSteps[] = {
      {1, 0.6000000238418579f},    {2, 1.2000000476837158f},    {3, 1.8000000715255737f},
      {58, 34.80000686645508f},    {59, 34.80000686645508f},    {60, 34.80000686645508f},
      {61, 34.200008392333984f},   {117, 0.5999985933303833f},  {118, -1.430511474609375e-06f},
      {300, -1.430511474609375e-06f},
  };
  int update = 0;
  for (const Step& s : kSteps) {
    while (update < s.update) fly(++update <= 60, false);
    EXPECT_EQ(s.leftcountt, game::leftcountt) << "update " << update;
  }
  EXPECT_EQ(0.0f, game::rightcountt);
}

// Where the smoothed count comes to rest after a hold of each length, and
// that it stays there until the key goes down again.
TEST_F(FlightSequence, SmoothedCountRestsByHoldLength) {
  const float kHeld = 34.80000686645508f;
  for (int hold = 1; hold <= 100; ++hold) {
    SCOPED_TRACE(::testing::Message() << "held for " << hold << " passes");
    testsupport::resetFlightState();
    for (int pass = 1; pass <= hold; ++pass) fly(true, false);
    if (hold >= 58) {
      EXPECT_EQ(kHeld, game::leftcountt);
    }
    const float rest = hold <= 13 ? 0.0f : hold <= 53 ? -0.5999995470046997f : -1.430511474609375e-06f;
    for (int pass = 1; pass <= 60; ++pass) fly(false, false);
    EXPECT_EQ(rest, game::leftcountt);
    for (int pass = 1; pass <= 60; ++pass) fly(false, false);
    EXPECT_EQ(rest, game::leftcountt);
    fly(true, false);
    EXPECT_GT(game::leftcountt, rest);
  }
}

}  // namespace
