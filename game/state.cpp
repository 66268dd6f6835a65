#include "game/state.h"

namespace game {

// Load-time values; start-up copies the true values into the smoothed ones
// once the display is open.
float centerx = 320;
float centery = 480;
float Leftwing = 480;
float leftcount = 0;
float rightwing = 480;
float rightcount = 0;
float targetcenter = 0;
float targetleft = 0;
float targetright = 0;
float leftcountt = 0;
float rightcountt = 0;
std::int32_t fatigue = 0;

}  // namespace game
