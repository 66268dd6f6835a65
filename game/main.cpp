// The process's entry point: hands over to the platform, which runs the game.
#include "game/game.h"
#include "platform/system.h"

int main(int argc, char** argv) { return platform::run(argc, argv, game::quillombird); }
