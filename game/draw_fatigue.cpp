/*
 * Draws the fatigue bar as a red rectangle, 10 wide and as tall as fatigue, at the top-left
 * corner.
 */
#include "game/game.h"
#include "game/state.h"
#include "platform/draw2d.h"

namespace game {

int drawFatigue() {
  platform::SetColor(255, 0, 0);
  platform::DrawRect(0, 0, 10, static_cast<float>(fatigue));
  return 0;
}

}  // namespace game
