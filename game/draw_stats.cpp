#include "game/game.h"
#include "game/state.h"

namespace game {

int drawFlapStats() { return 0; }

}  // namespace game
