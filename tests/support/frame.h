// Looking at drawn frames: an offscreen display fixture that saves the frame
// when a test fails, pixel probes, and reading text back from the pixels by
// matching cells against the built-in font. The readers work on any RGB
// picture, so a screenshot of the real window can be read the same way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "support/fake_clock.h"

namespace testsupport {

using Rgb = platform::testing::Rgb;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};

// An RGB picture, row by row from the top left.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  // The pixel at (x, y); {-1, -1, -1} outside the picture.
  Rgb at(int x, int y) const;

  // From tightly packed or padded 8-bit R, G, B triples (`stride` bytes per
  // row, 0 for width * 3), as a screenshot of the window delivers them.
  static Picture fromRgbBytes(int width, int height, const std::uint8_t* rgb, int stride = 0);
};

// The current display's back buffer.
Picture captureFrame();

// A pixel as it shows in `picture`: '#' white, 'r' red, '.' black, '+' any
// other colour.
char pixelChar(Rgb pixel);

// The pixels of the rectangle [x0, x1) by [y0, y1) as lines of pixelChar,
// for messages that show a person what was drawn.
std::string picture(const Picture& image, int x0, int y0, int x1, int y1);

// Number of pixels of `colour` in the rectangle [x0, x1) by [y0, y1).
int countPixels(const Picture& image, Rgb colour, int x0, int y0, int x1, int y1);

// Reads the line of text whose first cell has its top left corner at (x, y),
// taking pixels of `colour` as lit: up to `cells` characters (0: as many as
// fit), trailing blanks dropped. A cell that matches no glyph reads as '?'.
// Whatever lies above the line is unknown, so pixels on the cell rows that a
// line 10 pixels higher reaches are allowed to be lit in addition to the
// glyph's own.
std::string readText(const Picture& image, int x, int y, Rgb colour = kWhite, int cells = 0);

// Reads `count` lines laid out 10 pixels apart from (x, y) down, as the
// statistics column is. Each line is read knowing the glyphs of the line
// above, whose lowest rows share pixel rows with its top.
std::vector<std::string> readColumn(const Picture& image, int x, int y, int count,
                                    Rgb colour = kWhite, int cells = 0);

// A test with a 640 by 480 offscreen display open, the platform's drawing
// state at its defaults for a new display, the flight state at its start
// values and a clock that never really sleeps. When the test has failed the
// frame is saved as <test-artifacts>/<suite>.<test>.bmp.
class OffscreenFrame : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  FakeClock clock;
};

}  // namespace testsupport

namespace platform::testing {
// Lets gtest print a Rgb value and a recorded call in its messages.
void PrintTo(const Rgb& rgb, std::ostream* os);
void PrintTo(const DrawCall& call, std::ostream* os);
}  // namespace platform::testing
