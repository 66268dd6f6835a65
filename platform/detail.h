// Shared between the platform's own source files; includes SDL, so the game
// never includes it.
#pragma once

#include <SDL.h>

#include <array>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

// Xlib's connection (Xlib calls it Display, a name taken here).
struct _XDisplay;

namespace platform {

// What has been drawn onto a surface since it was last cleared, so that a
// clear need only blacken that: for each row, the stretch from the leftmost
// to the rightmost pixel drawn on it.
class DrawnArea {
 public:
  // Nothing drawn on `rows` rows, but the whole surface to be cleared once.
  void reset(int rows) {
    left_.assign(static_cast<std::size_t>(rows), INT_MAX);
    right_.assign(static_cast<std::size_t>(rows), INT_MIN);
    top_ = rows;
    bottom_ = 0;
    whole_ = true;
  }
  // Pixels x0 to x1 - 1 of row y (a row of the picture) were drawn.
  void add(int y, int x0, int x1) {
    left_[y] = std::min(left_[y], x0);
    right_[y] = std::max(right_[y], x1);
    top_ = std::min(top_, y);
    bottom_ = std::max(bottom_, y + 1);
  }
  // Whether the whole surface is to be cleared.
  bool whole() const { return whole_; }
  // Calls `clearRow(y, x0, x1)` for each row drawn on, and forgets it all.
  template <typename ClearRow>
  void take(ClearRow&& clearRow) {
    for (int y = top_; y < bottom_; ++y) {
      if (left_[y] < right_[y]) clearRow(y, left_[y], right_[y]);
      left_[y] = INT_MAX;
      right_[y] = INT_MIN;
    }
    top_ = static_cast<int>(left_.size());
    bottom_ = 0;
    whole_ = false;
  }

 private:
  std::vector<int> left_, right_;
  int top_ = 0, bottom_ = 0;
  bool whole_ = true;
};

struct Display {
  SDL_Window* window = nullptr;      // nullptr for an offscreen display
  SDL_Surface* surface = nullptr;    // the window's current surface, or an offscreen one
  SDL_Renderer* renderer = nullptr;  // software renderer drawing onto `surface`
  std::string caption;
  int width = 0;  // the picture's size, as the display was opened
  int height = 0;
  int hertz = 0;
  std::int64_t presents = 0;
  Pacer pacer;
  // The part of the surface that the picture covers: its top left corner,
  // the opened size cut to the surface's. Nothing is drawn outside it.
  int drawWidth = 0;
  int drawHeight = 0;
  // The window's size has changed since the surface was fetched: SDL has
  // dropped that surface and makes a new one when it is asked for.
  bool surfaceReplaced = false;
  // Drawn since the last clear.
  DrawnArea drawn;
  // Whether pixels can be written into the surface directly: four bytes
  // each, no lock needed. Otherwise every pixel goes through the renderer.
  bool directPixels = false;
  // An offscreen display's next surface size, set by the test seam that
  // stands for a change of the window's size.
  int nextWidth = 0;
  int nextHeight = 0;

  // The window in the X server, fetched once as the window opens: the
  // connection (nullptr when the window is not on X11) and the window.
  _XDisplay* xDisplay = nullptr;
  unsigned long xWindow = 0;
  // The place on the keyboard of each X keycode, as SDL names places: the
  // letter and digit keys only, SDL_SCANCODE_UNKNOWN for the rest.
  std::array<SDL_Scancode, 256> keyPositions{};
  // The key queries' pump: when SDL's pump last ran, and the X request
  // number when the X connection was last read for waiting events (0: not
  // yet).
  Uint64 lastPump = 0;
  unsigned long requestAtLook = 0;

  // The last colour that the drawing turned into a pixel of the surface's
  // format, kept because a frame draws dozens of times in one colour.
  struct MappedColour {
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    Uint8 red = 0, green = 0, blue = 0;
    Uint32 pixel = 0;
  };
  MappedColour mappedColour;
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

// The first pixel of row `y` of a surface that takes direct writes.
inline Uint32* pixelRow(const Display& display, int y) {
  const SDL_Surface* s = display.surface;
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                   static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// Adds a key query to the record that tests may keep
// (testing::recordKeyQueries).
void noteKeyQuery(int key);

// One input event of the window system, as the key table takes it: made
// by SDL, or sent by the X server itself and handed over by SDL
// (SDL_SYSWMEVENT) before SDL acts on it. Every event reaches the table in
// this form (inputEventOf), in the order in which SDL dispatches them.
struct InputEvent {
  enum Kind {
    kOther,         // nothing for the key table
    kKeyDown,       // `code` went down; `repeat` marks the keyboard's auto-repeat
    kKeyUp,         // `code` came up
    kActivation,    // the window gained the keyboard focus
    kDeactivation,  // the window lost it
    kKeyboardState  // the server's: the keys down (`down`) as it sends them
                    // right after a FocusIn, or on the pointer's entering
  };
  Kind kind = kOther;
  bool fromServer = false;
  int code = 0;  // virtual-key code, 0 for a key without one
  bool repeat = false;
  std::array<bool, 256> down{};  // by virtual-key code
};

// The one translation of SDL's events (the server's included) into the key
// table's. Key codes follow the current keyboard layout (virtualKey).
InputEvent inputEventOf(const SDL_Event& event);
// Reads an event of the X server that SDL hands over (SDL_SYSWMEVENT)
// while SDL still holds it; kOther for anything else. Focus and key events
// count only for the current display's window, and FocusIn and FocusOut
// only where SDL counts them as the window gaining or losing the keyboard,
// not for a grab (a window manager's key binding) or a change between the
// window and its children or the pointer's window.
InputEvent readServerEvent(const SDL_Event& event);
// Feeds one event to the key table.
void takeInput(const InputEvent& event);
// Processes every pending window-system event (nothing while no window is open).
void pumpEvents();
// Clears the key table when a display opens, forgets the server's
// activations, and for a window starts taking in its events as SDL
// dispatches them.
void resetKeyboard();
// Stops taking in the window's events, before the window goes.
void stopKeyboard();

// Fetches the X connection and window of the display's window and the
// keyboard's key places, when the window is on X11. Called again when SDL
// may have put the window on a new X window: the key places are then kept.
void attachToX11(Display& display);
// On X11, has SDL hand over the server's own events and makes sure that the
// window receives the keyboard's state with each FocusIn (KeymapNotify).
// Nothing elsewhere.
void followServerEvents(const Display& display);
// Whether the window system may have events for SDL's pump: false only
// when none is waiting anywhere between the server and SDL (on X11: none in
// Xlib's or XCB's queue, nothing to read on the connection). True where it
// cannot tell.
bool windowSystemMayHaveEvents(Display& display);

// Asks the window system for a window with a close box but no minimise or
// maximise button, where it takes such hints (X11's Motif hints).
void restrictWindowButtons(const Display& display);

// Asks the window manager to leave the client area where the window was
// created and to put its frame around it (X11's StaticGravity), instead of
// putting the frame's corner there. Called before the window is first shown,
// when a window manager reads the hint.
void anchorClientArea(const Display& display);
// SDL 3 (beneath sdl2-compat) moves a window once more as it shows it: to
// where it was created less the frame extents that the window manager
// reports, which is where the frame's corner goes under the default
// gravity (NorthWestGravity). Under StaticGravity the window manager puts
// the client area there instead, off by the frame. So, on SDL 3 only, asks
// again for the client area at (x, y), where StaticGravity puts it. Called
// once SDL_ShowWindow has returned. SDL 2 leaves the window where the window
// manager placed it, and nothing is asked there.
void restoreClientAreaAfterShow(const Display& display, int x, int y);

// The virtual-key code of a key (0 for keys without one), from what it
// gives in the current layout (`symbol`: a character, letters in lower
// case, or one of SDL's special keys) and its place on the keyboard.
// Letters and digits are their own code; a key whose symbol is a character
// outside ASCII (a letter of another script) takes the letter or digit of
// its place; ASCII punctuation has no code.
int virtualKey(SDL_Keycode symbol, SDL_Scancode position);

// The pixel format of the window's surface that offscreen displays copy.
constexpr Uint32 kSurfaceFormat = SDL_PIXELFORMAT_RGB888;

}  // namespace detail
}  // namespace platform
