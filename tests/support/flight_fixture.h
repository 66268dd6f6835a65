// The flight state as a value, to set up and check tests of the flight
// model, and the state that the frame loop starts from, so that each test
// flies from a known state.
#pragma once

#include <cstdint>
#include <optional>

namespace testsupport {

// A whole flight state. The defaults are a mid-air state: body at 300, both
// wings 5 below it, every count 0; a case names only what differs.
struct Flight {
  float centerx = 320;
  float centery = 300;
  float Leftwing = 305;
  float leftcount = 0;
  float rightwing = 305;
  float rightcount = 0;
  float targetcenter = 300;
  float targetleft = 305;
  float targetright = 305;
  float leftcountt = 0;
  float rightcountt = 0;
  std::int32_t fatigue = 0;
};

// The values that a check looks at; the others are free.
struct Outcome {
  std::optional<float> centerx = {}, centery = {}, Leftwing = {}, leftcount = {};
  std::optional<float> rightwing = {}, rightcount = {}, targetcenter = {}, targetleft = {};
  std::optional<float> targetright = {}, leftcountt = {}, rightcountt = {};
  std::optional<std::int32_t> fatigue = {};
};

// Sets the game's flight state to `flight`.
void load(const Flight& flight);

// The game's flight state as it is now.
Flight currentFlight();

// Expects each value that `want` names to equal the game's, exactly; a
// failure names the variable.
void expectState(const Outcome& want);

// The values that the program is loaded with, with the smoothed values
// copied from the true ones as start-up does.
void resetFlightState();

}  // namespace testsupport
