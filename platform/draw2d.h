// 2D drawing onto the current display, under a drawing state that lasts
// across calls and frames until it is set again.
#pragma once

#include <string_view>

namespace platform {

constexpr int MASKBLEND = 1;
constexpr int ALPHABLEND = 3;

// Drawing state. When a display opens: white, alpha 1.0, MASKBLEND, width 1.
void SetColor(int red, int green, int blue);
void SetAlpha(float alpha);
void SetBlend(int mode);
void SetLineWidth(float width);

// Straight line from (x, y) to (x2, y2). Width 1 draws a one-pixel line;
// any other width w draws a four-cornered band w across, measured
// horizontally for lines steeper than 45 degrees and vertically otherwise,
// with its ends cut the same way. When `draw_last_pixel` is non-zero the
// single pixel at (x2, y2) is drawn too, whatever the width.
void DrawLine(float x, float y, float x2, float y2, int draw_last_pixel = 1);

// Filled rectangle with its top-left corner at (x, y); a zero or negative
// size covers nothing.
void DrawRect(float x, float y, float width, float height);

// Filled ellipse inscribed in the box at (x, y) of the given size, drawn as a
// polygon.
void DrawOval(float x, float y, float width, float height);

// Text in the built-in fixed-pitch font, the first cell's top-left corner at
// (x, y). Cells are 8 by 16; codes 32 to 127 advance the pen by 8, any other
// code draws nothing and does not advance. Lit pixels take the current colour
// and alpha; unlit pixels leave what lies beneath.
void DrawText(std::string_view text, float x, float y);

}  // namespace platform
