// Shared between the platform's own source files; includes SDL, so the game
// never includes it.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/display.h"

namespace platform {

struct Display {
  SDL_Window* window = nullptr;      // nullptr for an offscreen display
  SDL_Surface* surface = nullptr;    // the window's current surface, or an offscreen one
  SDL_Renderer* renderer = nullptr;  // software renderer drawing onto `surface`
  std::string caption;
  int width = 0;  // the picture's size, as the display was opened
  int height = 0;
  int hertz = 0;
  int presents = 0;
  Pacer pacer;
  // The part of the surface that the picture covers: its top left corner,
  // the opened size cut to the surface's. Nothing is drawn outside it.
  int drawWidth = 0;
  int drawHeight = 0;
  // The window's size has changed since the surface was fetched: SDL has
  // dropped that surface and makes a new one when it is asked for.
  bool surfaceReplaced = false;
  // An offscreen display's next surface size, set by the test seam that
  // stands for a change of the window's size.
  int nextWidth = 0;
  int nextHeight = 0;
};

namespace detail {

// The current display, or nullptr.
Display* currentDisplay();
// The current display; raises the null-object error when there is none.
Display& requireDisplay();
// The current display, drawing onto the window's current surface (fetched
// anew after a change of the window's size); raises the null-object error
// when there is none. Every drawing operation goes through this.
Display& drawingDisplay();

// Sets the drawing state to its defaults for a newly opened display.
void resetDrawingState();

// Feeds one window-system event to the key table.
void handleEvent(const SDL_Event& event);
// Processes every pending window-system event (nothing while no window is open).
void pumpEvents();
// Clears the key table when a display opens.
void resetKeyboard();

// Asks the window system for a window with a close box but no minimise or
// maximise button, where it takes such hints (X11's Motif hints).
void restrictWindowButtons(SDL_Window* window);

// Marks in `down` (256 entries, by virtual-key code) the keys that the window
// system reports held at this moment. False, and nothing marked, where it
// cannot tell.
bool keysHeldNow(SDL_Window* window, bool* down);

// The virtual-key code of an SDL key (0 for keys without one).
int virtualKey(SDL_Keycode key);

// The pixel format of the window's surface that offscreen displays copy.
constexpr Uint32 kSurfaceFormat = SDL_PIXELFORMAT_RGB888;

}  // namespace detail
}  // namespace platform
