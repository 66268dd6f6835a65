#include "game/game.h"
#include "platform/display.h"
#include "platform/keyboard.h"

namespace game {

int main() {
  // Escape is tested before every pass, the first included; a pass once
  // begun runs to its end.
  while (platform::KeyHit(platform::KEY_ESCAPE) == 0) {
    drawScreen();
    getInput();
    updatebird();
  }
  return 0;
}

int drawScreen() {
  platform::Cls();
  drawBird();
  drawFatigue();
  drawFlapStats();
  platform::Flip(-1);
  return 0;
}

}  // namespace game
