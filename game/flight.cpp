#include "game/game.h"
#include "game/state.h"

namespace game {

int updatebird() { return 0; }

}  // namespace game
