// The bird flight game's procedures. None takes an argument; they share the
// flight state of game/state.h.
#pragma once

namespace game {

// The program's entry: initialises the platform, sets the title, opens the
// 640 by 480 display at 60 Hz, gives the smoothed values their start values
// and runs main(). Called once by platform::run.
int quillombird();

// The title text, set before the window is created.
extern const char* const kTitle;

// The frame loop: until Escape is hit, drawScreen, getInput, updatebird.
int main();

// One frame: Cls, drawBird, drawFatigue, drawFlapStats, Flip(-1).
int drawScreen();

// Reads Z and M as held keys into the flap counts; both held with fatigue
// below 85 raise both wings by 2.
int getInput();

// One step of the flight model.
int updatebird();

// Drawing procedures, called by drawScreen in this order.
int drawBird();
int drawFatigue();
int drawFlapStats();

}  // namespace game
