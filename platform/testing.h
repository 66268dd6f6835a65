// Seams for tests and tools: an offscreen display in place of the window, a
// scripted key table, and a read of the pixels drawn. The program itself
// never calls these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::testing {

// While on, Graphics opens an offscreen surface of the window's pixel format
// instead of a window; everything else (drawing state, pacing, key table,
// end hook) is as for a window.
void useOffscreenDisplays(bool on);

// Runs `hook` right after each successful Graphics, before it returns.
void onDisplayOpened(std::function<void()> hook);

// The caption that the current display was created with ("" when none).
std::string displayCaption();

// Number of frames presented on the current display (the one shown by
// Graphics included).
int presentCount();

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
// Saves the current display's back buffer as a BMP file.
void saveFrame(const std::string& path);

}  // namespace platform::testing
