#include "game/game.h"
#include "game/state.h"

namespace game {

int drawBird() { return 0; }

}  // namespace game
