// Puts the flight state back to the values it has when the frame loop starts,
// so that each test flies from a known state.
#pragma once

namespace testsupport {

// The load-time values, with the smoothed values copied from the true ones
// as start-up does.
void resetFlightState();

}  // namespace testsupport
