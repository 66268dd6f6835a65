#include "game/game.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/system.h"

namespace game {

const char* const kTitle = "Quillom bird flap test - hold Z and M to fly, Escape to quit";

int quillombird() {
  platform::initModules();
  // The window takes its caption from the title when it is created, so the
  // title has to be set first.
  platform::AppTitle(kTitle);
  // When the display cannot be opened the first frame's clear reports it.
  platform::Graphics(640, 480, 0, 60, 0);
  targetcenter = centery;
  targetleft = Leftwing;
  targetright = rightwing;
  leftcountt = leftcount;
  rightcountt = rightcount;
  main();
  return 0;
}

}  // namespace game
