#include <cstdint>

#include "game/game.h"
#include "game/state.h"
#include "platform/keyboard.h"

namespace game {
namespace {

// A held key builds its flap count by one a pass up to 35; a key that is up
// drops it to 0 at once (the smoothed count shows the gradual fall).
// Returns 1 when the key was held.
std::int32_t readWingKey(int key, float& count) {
  if (platform::KeyDown(key) == 0) {
    count = 0.0f;
    return 0;
  }
  count = static_cast<float>(static_cast<double>(count) + 1.0);
  if (count > 35.0f) count = 35.0f;
  return 1;
}

}  // namespace

int getInput() {
  // Both keys are asked every pass, in this order: each query takes in the
  // key events pending at its own moment.
  const std::int32_t leftdown = readWingKey(platform::KEY_Z, leftcount);
  const std::int32_t rightdown = readWingKey(platform::KEY_M, rightcount);

  // Only both keys together raise the wings, and only while the bird is not
  // too tired; the wings rise alike so they stay level.
  if (leftdown != 0 && rightdown != 0 && fatigue < 85) {
    rightwing = static_cast<float>(static_cast<double>(rightwing) - 2.0);
    Leftwing = static_cast<float>(static_cast<double>(Leftwing) - 2.0);
  }
  return 0;
}

}  // namespace game
