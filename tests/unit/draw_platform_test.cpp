// The platform's 2D drawing on an offscreen display of the window's format:
// drawing state, one-pixel lines, bands, rectangles, ovals and text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/system.h"
#include "support/frame.h"

namespace {

using namespace platform;
using testsupport::captureFrame;
using testsupport::countPixels;
using testsupport::Picture;
using testsupport::kBlack;
using testsupport::kRed;
using testsupport::kWhite;
using testsupport::picture;
using testsupport::Rgb;

using Draw2d = testsupport::OffscreenFrame;

using Pixels = std::set<std::pair<int, int>>;

// The pixels of the window that are not black.
Pixels drawnPixels(const Picture& image) {
  Pixels drawn;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) != kBlack) drawn.insert({x, y});
    }
  }
  return drawn;
}

Pixels rectPixels(int x0, int y0, int x1, int y1) {
  Pixels out;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) out.insert({x, y});
  }
  return out;
}

// With no drawing state set, the line is white, one pixel wide and masked. With last 0, the line
// from x 10 to 20 lights columns 10 to 19 of row 10 and leaves its end pixel out.
TEST_F(Draw2d, NewDisplayDrawsOpaqueWhiteMaskedOneWideLines) {
  DrawLine(10, 10, 20, 10, 0);
  // MASKBLEND: an alpha of one half or more draws opaque, less draws nothing.
  SetAlpha(0.6f);
  DrawRect(30, 30, 2, 2);
  // At 0.4 the 2 by 2 block at (40, 40) must leave no trace, so the expected set holds only the
  // line and the block at (30, 30).
  SetAlpha(0.4f);
  DrawRect(40, 40, 2, 2);
  Pixels expected = rectPixels(10, 10, 20, 11);
  for (const auto& p : rectPixels(30, 30, 32, 32)) expected.insert(p);
  const Picture frame = captureFrame();
  EXPECT_EQ(drawnPixels(frame), expected);
  // The masked block must be full white, not a partial mix of white over black.
  EXPECT_EQ(frame.at(30, 30), kWhite);
}

TEST_F(Draw2d, AlphaBlendMixesByAlpha) {
  SetBlend(ALPHABLEND);
  SetColor(255, 0, 0);
  // A red background under all three blends below. The r of 255 expected at (25, 5) and the kRed
  // at (45, 5) both depend on it coming out full red.
  DrawRect(0, 0, 100, 100);
  SetColor(10, 200, 30);
  SetAlpha(1.0f);
  DrawRect(0, 0, 10, 10);
  SetColor(255, 255, 255);
  SetAlpha(0.5f);
  DrawRect(20, 0, 10, 10);
  SetAlpha(0.0f);
  DrawRect(40, 0, 10, 10);
  const Picture frame = captureFrame();
  EXPECT_EQ(frame.at(5, 5), (Rgb{10, 200, 30}));  // alpha 1: exactly the colour
  const Rgb half = frame.at(25, 5);                // white half over red
  EXPECT_EQ(half.r, 255);
  // Half white over red: r is 255 either way, while g and b each go halfway from 0 to 255, about
  // 127.5. A tolerance of 1 accepts either rounding.
  EXPECT_NEAR(half.g, 127.5, 1);
  // g and b start equal and end equal, so they must blend to the same value.
  EXPECT_EQ(half.g, half.b);
  EXPECT_EQ(frame.at(45, 5), kRed);  // alpha 0 leaves what lies beneath
}

TEST_F(Draw2d, StateLastsThroughClsAndFlipAndIsResetByANewDisplay) {
  SetColor(10, 200, 30);
  SetBlend(ALPHABLEND);
  SetAlpha(0.5f);
  SetLineWidth(3);
  Cls();
  Flip(-1);
  Cls();
  // Drawn after Cls, Flip and a second Cls. At the width of 3 set before them, a vertical line
  // from y 100 to 110 with last 0 covers columns 99 to 101 and rows 100 to 109.
  DrawLine(100, 100, 100, 110, 0);
  Picture frame = captureFrame();
  EXPECT_EQ(drawnPixels(frame), rectPixels(99, 100, 102, 110));  // still 3 wide
  const Rgb mixed = frame.at(100, 105);  // still half of the colour over black
  // Half of (10, 200, 30) over black is (5, 100, 15).
  EXPECT_NEAR(mixed.r, 5, 1);
  EXPECT_NEAR(mixed.g, 100, 1);
  EXPECT_NEAR(mixed.b, 15, 1);

  // A new display from Graphics must bring back the defaults. The same line then lights one opaque
  // white column.
  ASSERT_NE(Graphics(640, 480, 0, 60, 0), nullptr);
  DrawLine(100, 100, 100, 110, 0);
  frame = captureFrame();
  EXPECT_EQ(drawnPixels(frame), rectPixels(100, 100, 101, 110));
  EXPECT_EQ(frame.at(100, 105), kWhite);
}

// One single-width line: its endpoints, the last flag given to DrawLine, and the pixels it must
// light. The pixels are listed in drawing order but compared as a set.
struct ThinLineCase {
  const char* name;
  float x, y, x2, y2;
  // Nonzero makes DrawLine light the end pixel as well. The Across and AcrossWithLastPixel cases
  // differ only in this.
  int last;
  std::vector<std::pair<int, int>> lit;
};

// Names the case in test listings and failures instead of dumping its bytes.
void PrintTo(const ThinLineCase& c, std::ostream* os) {
  *os << c.name << ": (" << c.x << ", " << c.y << ") to (" << c.x2 << ", " << c.y2
      << "), last pixel " << c.last;
}

class ThinLines : public Draw2d, public ::testing::WithParamInterface<ThinLineCase> {};

TEST_P(ThinLines, LightOnePixelPerStepThroughThePixelsAtTheCoordinates) {
  const ThinLineCase& c = GetParam();
  DrawLine(c.x, c.y, c.x2, c.y2, c.last);
  EXPECT_EQ(drawnPixels(captureFrame()), Pixels(c.lit.begin(), c.lit.end()));
}

// Backwards shows the end pixel is dropped at whichever end the line goes to, here column 10.
// FractionalRoundsToNearestPixel rounds 10.4 to 10 and 10.6 to 11, which lights row 11 from column
// 10 up to 12. ZeroLengthDrawsOnlyTheLastPixel lights only (5, 5), and only because last is set.
// ClippedAtTheEdges drops the columns left of 0 and keeps the rest of row 479.
INSTANTIATE_TEST_SUITE_P(
    Draw2d, ThinLines,
    ::testing::Values(
        ThinLineCase{"Across", 10, 10, 14, 10, 0, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        ThinLineCase{"AcrossWithLastPixel", 10, 10, 14, 10, 1,
                     {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
        ThinLineCase{"Backwards", 14, 10, 10, 10, 0, {{14, 10}, {13, 10}, {12, 10}, {11, 10}}},
        ThinLineCase{"Down", 7, 3, 7, 6, 1, {{7, 3}, {7, 4}, {7, 5}, {7, 6}}},
        ThinLineCase{"Diagonal", 20, 20, 23, 23, 0, {{20, 20}, {21, 21}, {22, 22}}},
        ThinLineCase{"FractionalRoundsToNearestPixel", 10.4f, 10.6f, 13.4f, 10.6f, 0,
                     {{10, 11}, {11, 11}, {12, 11}}},
        ThinLineCase{"ZeroLengthDrawsOnlyTheLastPixel", 5, 5, 5, 5, 1, {{5, 5}}},
        ThinLineCase{"ClippedAtTheEdges", -2, 479, 2, 479, 1, {{0, 479}, {1, 479}, {2, 479}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A band of width 3 from a start to an end, with the pixel rows (steep) or
// columns (shallow) that it covers: each holds exactly 3 pixels, centred on
// the line where it starts; the end's row or column holds only the last pixel.
struct BandCase {
  const char* name;
  float x, y, x2, y2;
  // Chooses whether rows or columns are counted. FortyFiveDegreesIsShallow shows that an equal run
  // across and down counts as shallow.
  bool steep;
};

// googletest prints this in place of a byte dump when it shows a parameter.
void PrintTo(const BandCase& c, std::ostream* os) {
  *os << c.name << ": (" << c.x << ", " << c.y << ") to (" << c.x2 << ", " << c.y2 << ")";
}

class Bands : public Draw2d, public ::testing::WithParamInterface<BandCase> {};

TEST_P(Bands, AreThreeAcrossWithCutEndsAndTheLastPixel) {
  const BandCase& c = GetParam();
  SetLineWidth(3);
  DrawLine(c.x, c.y, c.x2, c.y2, 1);
  const Picture frame = captureFrame();
  // On failure, shows the pixels around the band with a margin beyond both ends, so the lit
  // pattern can be read.
  SCOPED_TRACE(picture(frame, static_cast<int>(std::min(c.x, c.x2)) - 3,
                       static_cast<int>(std::min(c.y, c.y2)) - 3,
                       static_cast<int>(std::max(c.x, c.x2)) + 4,
                       static_cast<int>(std::max(c.y, c.y2)) + 4));
  // The endpoints are truncated to whole pixels. Every case uses whole coordinates, so nothing is
  // lost.
  const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
  const int x2 = static_cast<int>(c.x2), y2 = static_cast<int>(c.y2);
  if (c.steep) {
    // Each row from the start row up to, but not including, the end row must hold exactly 3 lit
    // pixels anywhere in the 640 columns. Every steep case has y below y2.
    for (int row = y; row < y2; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(countPixels(frame, kWhite, 0, row, 640, row + 1), 3);
    }
    // The start row's three pixels are centred on the start, one on each side of x.
    EXPECT_EQ(frame.at(x - 1, y), kWhite);
    EXPECT_EQ(frame.at(x + 1, y), kWhite);
    EXPECT_EQ(countPixels(frame, kWhite, 0, y - 1, 640, y), 0);  // cut across at the start
  } else {
    for (int col = x; col < x2; ++col) {
      SCOPED_TRACE(col);
      EXPECT_EQ(countPixels(frame, kWhite, col, 0, col + 1, 480), 3);
    }
    EXPECT_EQ(frame.at(x, y - 1), kWhite);
    EXPECT_EQ(frame.at(x, y + 1), kWhite);
    EXPECT_EQ(countPixels(frame, kWhite, x - 1, 0, x, 480), 0);  // cut upright at the start
  }
  // At the end only the single last pixel, one pixel whatever the width.
  if (c.steep) {
    // The end row or column holds only the single last pixel, whatever the width.
    EXPECT_EQ(countPixels(frame, kWhite, 0, y2, 640, y2 + 1), 1);
  } else {
    EXPECT_EQ(countPixels(frame, kWhite, x2, 0, x2 + 1, 480), 1);
  }
  EXPECT_EQ(frame.at(x2, y2), kWhite);
  // The total is 3 per covered row or column plus the last pixel. For Upright, (50, 50) to (50,
  // 60) gives 3 × 10 + 1 = 31.
  EXPECT_EQ(countPixels(frame, kWhite, 0, 0, 640, 480),
            3 * (c.steep ? y2 - y : x2 - x) + 1);
}

// The cases cover upright, level, leaning both ways and exactly 45 degrees. For
// FortyFiveDegreesIsShallow, (100, 200) to (110, 210) is counted by columns: 3 × 10 + 1 = 31.
INSTANTIATE_TEST_SUITE_P(Draw2d, Bands,
                         ::testing::Values(BandCase{"Upright", 50, 50, 50, 60, true},
                                           BandCase{"Steep", 200, 100, 205, 120, true},
                                           BandCase{"SteepLeaning", 300, 100, 290, 119, true},
                                           BandCase{"Level", 50, 200, 70, 200, false},
                                           BandCase{"Shallow", 300, 300, 320, 305, false},
                                           BandCase{"FortyFiveDegreesIsShallow", 100, 200, 110,
                                                    210, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// At half alpha over black, a pixel drawn twice would come out brighter than the rest. So every
// lit pixel must equal the first one.
TEST_F(Draw2d, HalfAlphaBandIsEvenWithNoSeams) {
  SetBlend(ALPHABLEND);
  SetAlpha(0.5f);
  SetLineWidth(3);
  DrawLine(50, 50, 70, 83, 1);
  const Picture frame = captureFrame();
  const Pixels drawn = drawnPixels(frame);
  ASSERT_FALSE(drawn.empty());
  // The band always lights its start pixel, so its colour is the one every other pixel is held to.
  const Rgb grey = frame.at(50, 50);
  for (const auto& [x, y] : drawn) EXPECT_EQ(frame.at(x, y), grey) << x << "," << y;
}

struct RectCase {
  const char* name;
  float x, y, w, h;
  int x0, y0, x1, y1;  // pixels covered: [x0, x1) by [y0, y1)
};

void PrintTo(const RectCase& c, std::ostream* os) {
  *os << c.name << ": " << c.w << " by " << c.h << " at (" << c.x << ", " << c.y << ")";
}

class Rects : public Draw2d, public ::testing::WithParamInterface<RectCase> {};

TEST_P(Rects, CoverExactlyTheirPixels) {
  const RectCase& c = GetParam();
  // The expected set is the half-open block from x0 to x1 by y0 to y1.
  DrawRect(c.x, c.y, c.w, c.h);
  EXPECT_EQ(drawnPixels(captureFrame()), rectPixels(c.x0, c.y0, c.x1, c.y1));
}

// Zero or negative sizes draw nothing. Block covers columns 5 to 7 and rows 7 and 8. OverTheCorner
// is cut to the last 10 columns and rows of the 640 by 480 picture.
INSTANTIATE_TEST_SUITE_P(
    Draw2d, Rects,
    ::testing::Values(RectCase{"ZeroHeight", 0, 0, 10, 0, 0, 0, 0, 0},
                      RectCase{"ZeroWidth", 0, 0, 0, 10, 0, 0, 0, 0},
                      RectCase{"NegativeHeight", 0, 10, 10, -5, 0, 0, 0, 0},
                      RectCase{"OneRow", 0, 0, 10, 1, 0, 0, 10, 1},
                      RectCase{"Block", 5, 7, 3, 2, 5, 7, 8, 9},
                      RectCase{"OverTheCorner", 630, 470, 20, 20, 630, 470, 640, 480}),
    [](const auto& info) { return std::string(info.param.name); });

// An 8 by 8 oval with its box at (316, 472). The picture adds a one-pixel black margin on the
// left, top and right, and its bottom row is the last row of the display.
TEST_F(Draw2d, HeadOvalIsTheTwelveSidedDiscInItsBox) {
  DrawOval(316, 472, 8, 8);
  const Picture frame = captureFrame();
  EXPECT_EQ(picture(frame, 315, 471, 325, 480),
            "..........\n"
            "...####...\n"
            "..######..\n"
            ".########.\n"
            ".########.\n"
            ".########.\n"
            ".########.\n"
            "..######..\n"
            "...####...\n");
  // 4 + 6 + 8 × 4 + 6 + 4 = 52, so nothing else was lit outside the picture.
  EXPECT_EQ(drawnPixels(frame).size(), 52u);
}

TEST_F(Draw2d, LargerOvalFillsItsBoxSymmetrically) {
  DrawOval(100, 100, 40, 20);
  const Picture frame = captureFrame();
  const Pixels drawn = drawnPixels(frame);
  for (const auto& [x, y] : drawn) {
    EXPECT_TRUE(x >= 100 && x < 140 && y >= 100 && y < 120) << x << "," << y;
    // Inside the box 100..139 by 100..119, column x mirrors column 239 − x and row y mirrors row
    // 219 − y, so the oval must be symmetric both ways.
    EXPECT_TRUE(drawn.count({239 - x, y}) && drawn.count({x, 219 - y})) << x << "," << y;
  }
  // Touches all four sides of the box.
  EXPECT_GT(countPixels(frame, kWhite, 100, 100, 140, 101), 0);
  // Given that symmetry, lit pixels on the top row and left column imply lit pixels on the bottom
  // row and right column too.
  EXPECT_GT(countPixels(frame, kWhite, 100, 100, 101, 120), 0);
  // The box's corner lies outside the oval and must stay black, while its centre (120, 110) is
  // inside.
  EXPECT_EQ(frame.at(100, 100), kBlack);
  EXPECT_EQ(frame.at(120, 110), kWhite);
}

// The lit pixels of `text` drawn at (x, y), straight from the font table.
Pixels glyphPixels(const std::string& text, int x, int y) {
  Pixels out;
  for (char ch : text) {
    // Builds the expected pixels of a string whose characters all have a cell. Each cell is
    // kCellWidth by kCellHeight, and x moves one whole cell per character.
    for (int row = 0; row < font::kCellHeight; ++row) {
      for (int col = 0; col < font::kCellWidth; ++col) {
        // The cast keeps codes from 128 up non-negative where char is signed.
        if (font::lit(static_cast<unsigned char>(ch), col, row)) out.insert({x + col, y + row});
      }
    }
    x += font::kCellWidth;
  }
  return out;
}

TEST_F(Draw2d, TextLightsTheGlyphPixelsOfEightWideCells) {
  DrawText("AB", 8, 20);
  const Picture frame = captureFrame();
  EXPECT_EQ(drawnPixels(frame), glyphPixels("AB", 8, 20));
  // The string is also read back from the frame, besides the pixel comparison with the font table.
  EXPECT_EQ(testsupport::readText(frame, 8, 20), "AB");
}

TEST_F(Draw2d, CodesWithoutACellNeitherDrawNorAdvance) {
  // Codes 1, 31, 128 and 255 add no pixels and take no room, so B lands in the cell right after A.
  // The string is joined from two parts because "\xffB" would take B as another hex digit.
  DrawText(std::string("A\x01\x1f\x80\xff") + "B", 8, 20);
  EXPECT_EQ(drawnPixels(captureFrame()), glyphPixels("AB", 8, 20));
}

TEST_F(Draw2d, DeleteHasABlankCellThatAdvances) {
  DrawText("A\x7f" "B", 8, 20);
  // Like a space, code 127 lights nothing but moves B one cell on. The literal is split so that B
  // is not read as a hex digit of the escape.
  EXPECT_EQ(drawnPixels(captureFrame()), glyphPixels("A B", 8, 20));
}

TEST_F(Draw2d, TextTakesColourAndAlphaAndLeavesUnlitPixelsAlone) {
  SetBlend(ALPHABLEND);
  SetColor(255, 0, 0);
  DrawRect(0, 0, 100, 40);
  SetColor(0, 0, 255);
  // At the alpha still in force from the start, the glyphs must come out pure blue.
  DrawText("Hg", 0, 0);
  SetColor(255, 255, 255);
  SetAlpha(0.5f);
  DrawText("Hg", 0, 20);
  const Picture frame = captureFrame();
  const Pixels lit = glyphPixels("Hg", 0, 0);
  const Pixels litHalf = glyphPixels("Hg", 0, 20);
  // Every pixel of the red block is checked, not only the lit ones.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      const Rgb p = frame.at(x, y);
      if (lit.count({x, y})) {
        EXPECT_EQ(p, (Rgb{0, 0, 255})) << x << "," << y;
      } else if (litHalf.count({x, y})) {
        // Half white over red: r stays 255 and g lands near 127.5.
        EXPECT_EQ(p.r, 255);
        EXPECT_NEAR(p.g, 127.5, 1);
      } else {
        // Pixels inside a cell but off its glyph must keep the red beneath.
        EXPECT_EQ(p, kRed) << x << "," << y;
      }
    }
  }
}

TEST_F(Draw2d, AbsurdCoordinatesAreCutOffOrIgnored) {
  const float huge = 1e30f, nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  DrawLine(-huge, 5, huge, 5, 1);  // the whole of row 5
  SetLineWidth(3);
  DrawLine(20, -huge, 20, huge, 1);  // columns 19 to 21 from top to bottom
  // A NaN or infinite endpoint must draw nothing, so neither of these lines adds to the expected
  // set.
  DrawLine(nan, 0, 10, 10, 1);
  DrawLine(0, 0, inf, 10, 1);
  // The expected set holds nothing near (300, 300), so the line drawn at this NaN width must draw
  // nothing.
  SetLineWidth(nan);
  DrawLine(300, 300, 310, 310, 0);
  DrawRect(nan, 0, 10, 10);
  DrawRect(600, -huge, huge, 2 * huge);  // columns 600 on, top to bottom
  // This box ends at 0, left of and above the picture, so no pixel may be lit.
  DrawOval(-huge, -huge, huge, huge);
  DrawOval(100, 100, nan, 10);
  // Text placed far off either side, or at NaN, draws nothing.
  DrawText("A", huge, 0);
  DrawText("A", -huge, 0);
  DrawText("A", nan, 0);
  Pixels expected = rectPixels(0, 5, 640, 6);
  for (const auto& p : rectPixels(19, 0, 22, 480)) expected.insert(p);
  for (const auto& p : rectPixels(600, 0, 640, 480)) expected.insert(p);
  EXPECT_EQ(drawnPixels(captureFrame()), expected);
}

// After EndGraphics no display is open, so each drawing call must throw RuntimeError instead of
// drawing.
TEST_F(Draw2d, DrawingWithNoDisplayOpenIsTheNullObjectError) {
  EndGraphics();
  EXPECT_THROW(DrawLine(0, 0, 1, 1, 1), RuntimeError);
  EXPECT_THROW(DrawRect(0, 0, 1, 1), RuntimeError);
  EXPECT_THROW(DrawOval(0, 0, 1, 1), RuntimeError);
  EXPECT_THROW(DrawText("A", 0, 0), RuntimeError);
}

// Cls blackens the whole picture whatever was drawn since the last clear,
// written straight into the surface (where a clear blackens only the rows
// and stretches that the drawing noted) or through the renderer.
class ClearAfterRandomDrawing : public Draw2d, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Draw2d::SetUp();
    // The parameter turns on drawing through the renderer only, or leaves it off.
    platform::testing::useRendererOnly(GetParam());
  }
  void TearDown() override {
    // Turned off again so that later tests draw the usual way.
    platform::testing::useRendererOnly(false);
    Draw2d::TearDown();
  }
};

TEST_P(ClearAfterRandomDrawing, LeavesEveryPixelBlack) {
  // A fixed seed draws the same shapes on every run, so a failing round can be repeated.
  std::mt19937 random(20261217);
  auto number = [&](double lo, double hi) {
    return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(random));
  };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // Shapes that reach past every edge of the picture, too.
  auto x = [&] { return number(-40, 680); };
  auto y = [&] { return number(-40, 520); };
  // Sizes start at −10, so some rectangles and ovals get negative sizes.
  auto size = [&] { return number(-10, 120); };
  // 4.5 covers a width that is not a whole number.
  const float widths[] = {1, 2, 3, 4.5f};
  const float alphas[] = {1, 0.6f, 0.3f};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    for (int shape = 0; shape < 25; ++shape) {
      // Red is at least 1, so no shape is black, and anything Cls leaves behind shows up in
      // drawnPixels.
      SetColor(1 + pick(255), pick(256), pick(256));
      SetBlend(pick(2) ? ALPHABLEND : MASKBLEND);
      SetAlpha(alphas[pick(3)]);
      switch (pick(4)) {
        case 0:
          DrawRect(x(), y(), size(), size());
          break;
        case 1:
          DrawOval(x(), y(), size(), size());
          break;
        case 2:
          SetLineWidth(widths[pick(4)]);
          DrawLine(x(), y(), x(), y(), pick(2));
          break;
        default: {
          // 1 to 30 printable characters, codes 32 to 126.
          std::string text(static_cast<std::size_t>(1 + pick(30)), ' ');
          for (char& c : text) c = static_cast<char>(32 + pick(95));
          DrawText(text, x(), y());
        }
      }
    }
    // Half the rounds flip before clearing, so Cls is checked both straight after drawing and
    // after a Flip.
    if (pick(2)) Flip(0);
    Cls();
    const Picture frame = captureFrame();
    const Pixels left = drawnPixels(frame);
    // left.begin() is read only when the assertion fails, since googletest builds the message only
    // then, so the set is never empty here.
    ASSERT_TRUE(left.empty()) << left.size() << " pixels not black, the first at ("
                              << left.begin()->first << ", " << left.begin()->second << ")";
  }
}

// Bool runs each round set twice, and the names tell the two runs apart in listings.
INSTANTIATE_TEST_SUITE_P(Draw2d, ClearAfterRandomDrawing, ::testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "ThroughTheRenderer" : "WrittenDirectly");
                         });

}  // namespace
