#include "game/game.h"
#include "game/state.h"

namespace game {

int drawFatigue() { return 0; }

}  // namespace game
