#include "support/flight_fixture.h"

#include "game/state.h"

namespace testsupport {

void resetFlightState() {
  using namespace game;
  centerx = 320;
  centery = 480;
  Leftwing = 480;
  leftcount = 0;
  rightwing = 480;
  rightcount = 0;
  targetcenter = centery;
  targetleft = Leftwing;
  targetright = rightwing;
  leftcountt = leftcount;
  rightcountt = rightcount;
  fatigue = 0;
}

}  // namespace testsupport
