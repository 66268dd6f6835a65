// The built-in font: the extents that the statistics column relies on, and
// that text drawn with it reads back from the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "support/frame.h"

namespace {

namespace font = platform::font;

// First and last lit row of a glyph; {-1, -1} for a blank one.
std::pair<int, int> litRows(int code) {
  int first = -1, last = -1;
  for (int row = 0; row < font::kCellHeight; ++row) {
    if (font::kGlyphs[code - font::kFirstCode][row] == 0) continue;
    if (first < 0) first = row;
    last = row;
  }
  return {first, last};
}

TEST(Font, GlyphsKeepTheirRows) {
  struct Extent {
    const char* chars;
    int first, last;
  };
  const Extent extents[] = {
      {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 2, 10},
      {"Q", 2, 11},
      {".", 9, 10},
      {"-", 7, 7},
      {"()[]|", 1, 12},
  };
  for (const Extent& e : extents) {
    for (const char* c = e.chars; *c; ++c) {
      SCOPED_TRACE(std::string(1, *c));
      EXPECT_EQ(litRows(*c), std::make_pair(e.first, e.last));
    }
  }
  for (char c : std::string("gjpqy")) {
    SCOPED_TRACE(std::string(1, c));
    EXPECT_EQ(litRows(c).second, 12);
  }
}

TEST(Font, EveryGlyphLeavesTheLeftColumnAndTheOuterRowsEmpty) {
  for (int code = font::kFirstCode; code <= font::kLastCode; ++code) {
    SCOPED_TRACE(code);
    const auto& rows = font::kGlyphs[code - font::kFirstCode];
    for (int row = 0; row < font::kCellHeight; ++row) {
      EXPECT_FALSE(font::lit(code, 0, row)) << "row " << row;
    }
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[13] | rows[14] | rows[15], 0);
    // Row 1 is only for the tall brackets, the bar and the grave accent,
    // none of which the statistics column draws.
    if (std::string("()[]|`").find(static_cast<char>(code)) == std::string::npos) {
      EXPECT_EQ(rows[1], 0);
    }
  }
  EXPECT_EQ(litRows(' '), std::make_pair(-1, -1));
  EXPECT_EQ(litRows(127), std::make_pair(-1, -1));
}

using FontReading = testsupport::OffscreenFrame;

std::string printable() {
  std::string all;
  for (int code = 32; code < 127; ++code) all += static_cast<char>(code);
  return all;
}

TEST_F(FontReading, EveryCharacterReadsBackAlone) {
  const std::string all = printable();
  platform::DrawText(all.substr(0, 60), 0, 100);
  platform::DrawText(all.substr(60), 0, 200);
  const auto frame = testsupport::captureFrame();
  EXPECT_EQ(testsupport::readText(frame, 0, 100), all.substr(0, 60));
  EXPECT_EQ(testsupport::readText(frame, 0, 200), all.substr(60));
}

TEST_F(FontReading, LinesTenPixelsApartReadBackThoughTheirCellsOverlap) {
  // Each line is the character set turned by a growing step, so that every
  // character stands under and over characters at every distance in the set,
  // descenders and tall brackets included; 46 lines fill a frame.
  const std::string all = printable();
  std::vector<std::string> lines;
  for (int i = 0, turn = 0; i < 94; ++i, turn = (turn + i) % 95) {
    lines.push_back((all.substr(turn) + all.substr(0, turn)).substr(0, 79));
  }
  for (std::size_t first = 0; first + 1 < lines.size(); first += 45) {
    const std::size_t count = std::min<std::size_t>(46, lines.size() - first);
    platform::SetColor(0, 0, 0);
    platform::DrawRect(0, 0, 640, 480);
    platform::SetColor(255, 255, 255);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& line = lines[first + i];
      platform::DrawText(line, 0, static_cast<float>(10 * i));
      expected.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    const auto frame = testsupport::captureFrame();
    ASSERT_EQ(testsupport::readColumn(frame, 0, 0, static_cast<int>(count)), expected)
        << "lines from " << first;
  }
}

TEST_F(FontReading, AColumnTellsTheLineAboveFromTheLineItself) {
  // The bottom of a g over a U lights what the top of an O would: only the
  // known line above tells them apart.
  platform::DrawText("g", 0, 0);
  platform::DrawText("U", 0, 10);
  const auto frame = testsupport::captureFrame();
  EXPECT_EQ(testsupport::readColumn(frame, 0, 0, 2), (std::vector<std::string>{"g", "U"}));
}

}  // namespace
