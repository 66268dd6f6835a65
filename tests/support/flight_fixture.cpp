/*
 * Copies the game's flight globals to and from a Flight value through one table that pairs each
 * float global with its Flight and Outcome members, so load, currentFlight and expectState walk
 * the same list, with the int fatigue handled beside it. resetFlightState reloads the values
 * captured at static initialisation, then sets the smoothed targets from the true values.
 */
#include "support/flight_fixture.h"

#include <gtest/gtest.h>

#include "game/state.h"

namespace testsupport {
namespace {

// One row ties a float global to its Flight and Outcome members by member pointer; a flight
// variable without a row is not loaded, read or checked.
struct Var {
  const char* name;
  float* state;
  float Flight::*value;
  std::optional<float> Outcome::*expected;
};

const Var kVars[] = {
    {"centerx", &game::centerx, &Flight::centerx, &Outcome::centerx},
    {"centery", &game::centery, &Flight::centery, &Outcome::centery},
    {"Leftwing", &game::Leftwing, &Flight::Leftwing, &Outcome::Leftwing},
    {"leftcount", &game::leftcount, &Flight::leftcount, &Outcome::leftcount},
    {"rightwing", &game::rightwing, &Flight::rightwing, &Outcome::rightwing},
    {"rightcount", &game::rightcount, &Flight::rightcount, &Outcome::rightcount},
    {"targetcenter", &game::targetcenter, &Flight::targetcenter, &Outcome::targetcenter},
    {"targetleft", &game::targetleft, &Flight::targetleft, &Outcome::targetleft},
    {"targetright", &game::targetright, &Flight::targetright, &Outcome::targetright},
    {"leftcountt", &game::leftcountt, &Flight::leftcountt, &Outcome::leftcountt},
    {"rightcountt", &game::rightcountt, &Flight::rightcountt, &Outcome::rightcountt},
};

// Taken as the program starts, before any test can have flown: the game's
// variables are initialised with constants, ahead of any code that runs.
const Flight kLoaded = currentFlight();

}  // namespace

void load(const Flight& flight) {
  for (const Var& v : kVars) *v.state = flight.*v.value;
  game::fatigue = flight.fatigue;
}

Flight currentFlight() {
  Flight flight;
  for (const Var& v : kVars) flight.*v.value = *v.state;
  flight.fatigue = game::fatigue;
  return flight;
}

void expectState(const Outcome& want) {
  for (const Var& v : kVars) {
    // An unset optional leaves that variable unchecked.
    if (const auto& value = want.*v.expected) {
      EXPECT_EQ(*value, *v.state) << v.name;
    }
  }
  if (want.fatigue) {
    EXPECT_EQ(*want.fatigue, game::fatigue) << "fatigue";
  }
}

void resetFlightState() {
  using namespace game;
  load(kLoaded);
  // Must follow load, which also writes the targets from kLoaded; these lines replace them.
  // targetcenter takes centery, not centerx.
  targetcenter = centery;
  targetleft = Leftwing;
  targetright = rightwing;
  leftcountt = leftcount;
  rightcountt = rightcount;
}

}  // namespace testsupport
