// Shared between the platform's own source files; includes SDL, so the game
// never includes it.
#pragma once

#include <SDL.h>

#include <array>
#include <string>

#include "platform/display.h"

namespace platform {

struct Display {
  SDL_Window* window = nullptr;      // nullptr for an offscreen display
  SDL_Surface* surface = nullptr;    // the window's surface, or an offscreen one
  SDL_Renderer* renderer = nullptr;  // software renderer drawing onto `surface`
  std::string caption;
  int width = 0;
  int height = 0;
  int hertz = 0;
  int presents = 0;
  Pacer pacer;
};

namespace detail {

// The current display, or nullptr.
Display* currentDisplay();
// The current display; raises the null-object error when there is none.
Display& requireDisplay();

// Sets the drawing state to its defaults for a newly opened display.
void resetDrawingState();

// Feeds one window-system event to the key table.
void handleEvent(const SDL_Event& event);
// Processes every pending window-system event (nothing while no window is open).
void pumpEvents();
// Clears the key table when a display opens.
void resetKeyboard();

// What an event of the X server itself, as SDL hands it over
// (SDL_SYSWMEVENT), means to the key table.
struct ServerEvent {
  enum Kind { kOther, kFocusOut, kFocusIn, kKeymap };
  Kind kind = kOther;
  // kKeymap: the keys that the server reported down, by virtual-key code.
  std::array<bool, 256> down{};
};

// Reads an SDL_SYSWMEVENT; kOther for anything else. FocusIn and FocusOut
// count only where SDL counts them as the window gaining or losing the
// keyboard, not for a grab (a window manager's key binding) or a change
// between the window and its children or the pointer's window.
ServerEvent readServerEvent(const SDL_Event& event);
// Feeds one such event to the key table, in its place among SDL's events.
void handleServerEvent(const ServerEvent& event);
// Where the key table learns of activations: from the X server's focus
// events (on), or from SDL's window events (off).
void takeActivationsFromServer(bool on);

// On X11, has SDL hand over the server's own events and makes sure that the
// window receives the keyboard's state with each FocusIn (KeymapNotify).
// False, and nothing changed, elsewhere.
bool followServerEvents(SDL_Window* window);

// Asks the window system for a window with a close box but no minimise or
// maximise button, where it takes such hints (X11's Motif hints).
void restrictWindowButtons(SDL_Window* window);

// Asks the window manager to leave the client area where the window was
// created and to put its frame around it (X11's StaticGravity), instead of
// putting the frame's corner there. Called before the window is first shown,
// when a window manager reads the hint.
void anchorClientArea(SDL_Window* window);

// The virtual-key code of an SDL key (0 for keys without one).
int virtualKey(SDL_Keycode key);

// The pixel format of the window's surface that offscreen displays copy.
constexpr Uint32 kSurfaceFormat = SDL_PIXELFORMAT_RGB888;

}  // namespace detail
}  // namespace platform
