// Seams for tests and tools: an offscreen display in place of the window, a
// scripted key table, and a read of the pixels drawn. The program itself
// never calls these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

// While on, Graphics opens an offscreen surface of the window's pixel format
// instead of a window; everything else (drawing state, pacing, key table,
// end hook) is as for a window.
void useOffscreenDisplays(bool on);

// While on, every pixel is drawn and cleared through SDL's renderer, as on a
// surface whose pixels cannot be written directly (other pixel sizes).
void useRendererOnly(bool on);

// Gives the current offscreen display a new surface of this size, as a
// change of a window's size gives the window one: the next drawing
// operation finds it.
void resizeOffscreenSurface(int width, int height);

// Runs `hook` right after each successful Graphics, before it returns.
void onDisplayOpened(std::function<void()> hook);

// The caption that the current display was created with ("" when none).
std::string displayCaption();

// Number of frames presented on the current display (the one shown by
// Graphics included).
std::int64_t presentCount();

// Runs `hook` at each present, as the frame is handed to the window (the
// black frame of Graphics included); nullptr removes it.
void onPresent(std::function<void()> hook);

// Drives the key table as the window's key events would.
void pressKey(int code, bool repeat = false);
void releaseKey(int code);
void focusChanged();  // a deactivation or activation of the application

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// Reads a pixel of the current display's back buffer.
Rgb readPixel(int x, int y);
// Reads the whole back buffer: sets `width` and `height` and answers its
// pixels as R, G, B bytes, row by row from the top left.
std::vector<std::uint8_t> readFrame(int& width, int& height);
// Saves the current display's back buffer as a BMP file.
void saveFrame(const std::string& path);

}  // namespace platform::testing

namespace platform::testing {

// One call of a 2D drawing or drawing-state operation, with its arguments as
// passed (SetColor's integers, DrawLine's draw_last_pixel included).
struct DrawCall {
  std::string op;            // the operation's name, e.g. "DrawLine"
  std::vector<double> args;  // in the order of the parameters
  std::string text;          // DrawText's text, empty otherwise
  bool operator==(const DrawCall&) const = default;
};
// While on, every call of SetColor, SetAlpha, SetBlend, SetLineWidth,
// DrawLine, DrawRect, DrawOval and DrawText is appended to a record, and is
// carried out as usual. Turning it on or off empties the record.
void recordDrawCalls(bool on);
const std::vector<DrawCall>& drawCalls();

}  // namespace platform::testing

namespace platform::testing {

// While on, the key code of every KeyHit and KeyDown call is appended to a
// record, in the order of the calls. Turning it on or off empties the record.
void recordKeyQueries(bool on);
const std::vector<int>& keyQueries();

}  // namespace platform::testing
