// The flight state: the one set of program-wide values that carries the bird
// from pass to pass. Every procedure of the game reads and writes these by
// name; there is exactly one instance.
#pragma once

#include <cstdint>

namespace game {

// Heights are window y values (downwards), counts are flap counts.
extern float centerx;      // x of the bird's centre line; drawn as it is
extern float centery;      // true body height
extern float Leftwing;     // true height of the left wing (Z)
extern float leftcount;    // flap count of the left wing, whole 0..35
extern float rightwing;    // true height of the right wing (M)
extern float rightcount;   // flap count of the right wing, whole 0..35
extern float targetcenter; // smoothed body height, drawn
extern float targetleft;   // smoothed left wing height, drawn
extern float targetright;  // smoothed right wing height, drawn
extern float leftcountt;   // smoothed left flap count, drawn
extern float rightcountt;  // smoothed right flap count, drawn
extern std::int32_t fatigue;

// Pixels per update that the body falls before it is made whole again.
constexpr float GRAVITY = 1.3f;

}  // namespace game
