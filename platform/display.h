// The windowed display: opening and closing it, clearing and presenting.
#pragma once

#include <cstdint>

namespace platform {

constexpr int GRAPHICS_BACKBUFFER = 2;

// An open display. Opaque to the game, which only asks whether it exists.
struct Display;

// Opens a width by height display and makes it current. `depth` 0 asks for a
// window on the desktop (the only kind offered); `hertz` is the rate that
// Flip(-1) paces to; `flags` gets GRAPHICS_BACKBUFFER added. The window has
// the application title as its caption, a client area placed at (32, 32), no
// resizing, and is black and presented before this returns. Should the
// window be resized all the same (a window manager may), the picture stays
// width by height at its top left, unscaled, cut to the window and black
// beyond it. Drawing state is
// set to its defaults, the key table is cleared and EndGraphics is registered
// to run at the end of the process. Returns nullptr when the display cannot
// be opened; the cause is kept for the error that the first use will raise.
Display* Graphics(int width, int height, int depth = 0, int hertz = 60, int flags = 0);

// Closes the current display, if any.
void EndGraphics();

// Clears the back buffer to black. Raises the null-object error when no
// display is open.
void Cls();

// Presents the back buffer. With -1 on a display opened with a rate, first
// sleeps out the rest of the frame's period (16, 17, 17 ms at 60 Hz, against
// absolute targets; a late frame is presented at once and the target moves to
// now). Never waits for the vertical blank and processes no window events.
void Flip(int sync = -1);

// Paced presentation, separate from the window so that it can be tested with
// a scripted clock.
class Pacer {
 public:
  // Starts pacing at `hertz` from the clock reading `now`.
  void start(int hertz, std::int64_t now);
  // Advances to the next frame's target and answers how many milliseconds to
  // sleep before presenting it at `now`; 0 when the frame is due or late, in
  // which case the target becomes `now`.
  int next(std::int64_t now);
  std::int64_t target() const { return target_; }

 private:
  int period_ = 0;
  int remainder_ = 0;
  int hertz_ = 0;
  int counter_ = 0;
  std::int64_t target_ = 0;
};

}  // namespace platform
