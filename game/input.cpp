#include "game/game.h"
#include "game/state.h"

namespace game {

int getInput() { return 0; }

}  // namespace game
