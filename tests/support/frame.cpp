#include "support/frame.h"

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/system.h"
#include "support/flight_fixture.h"

namespace testsupport {
namespace {

namespace font = platform::font;

// Lines of the statistics column lie this far apart; a cell reaches into
// the cells of the lines above and below it.
constexpr int kLinePitch = 10;

// The rows of one cell as drawn: bit 7 is the cell's leftmost column.
using CellRows = std::array<std::uint8_t, font::kCellHeight>;

CellRows cellAt(const Picture& image, int x, int y, Rgb colour) {
  CellRows rows{};
  for (int row = 0; row < font::kCellHeight; ++row) {
    for (int col = 0; col < font::kCellWidth; ++col) {
      if (image.at(x + col, y + row) == colour) {
        rows[row] |= static_cast<std::uint8_t>(0x80 >> col);
      }
    }
  }
  return rows;
}

// Matches a drawn cell against every glyph. Rows 3 to 10 belong to this
// line alone and must match exactly. Rows 1 and 2 also hold the lowest rows
// of a line 10 pixels higher: with that line's glyph known (`above`, a code)
// they must be exactly the two glyphs together, otherwise they may hold more
// than the glyph. Rows 11 and 12 may hold the top of the line below. Among
// glyphs that pass, one that explains the shared rows exactly wins, then the
// one that explains the most of their pixels.
char matchCell(const CellRows& drawn, int above) {
  int best = -1;
  int bestScore = -1;
  for (int code = font::kFirstCode; code < font::kLastCode; ++code) {
    const auto& glyph = font::kGlyphs[code - font::kFirstCode];
    bool fits = true;
    for (int row = 3; row <= 10 && fits; ++row) fits = glyph[row] == drawn[row];
    bool exact = true;
    int shared = 0;
    for (int row : {1, 2, 11, 12}) {
      if (!fits) break;
      if (row < 3 && above >= 0) {
        const int expected = glyph[row] | font::kGlyphs[above - font::kFirstCode][row + kLinePitch];
        fits = expected == drawn[row];
      } else {
        fits = (glyph[row] & ~drawn[row]) == 0;
        exact = exact && glyph[row] == drawn[row];
      }
      shared += std::popcount(glyph[row]);
    }
    if (!fits) continue;
    const int score = (exact ? 1000 : 0) + shared;
    if (score > bestScore) {
      best = code;
      bestScore = score;
    }
  }
  return best < 0 ? '?' : static_cast<char>(best);
}

int cellCount(const Picture& image, int x, int cells) {
  return cells > 0 ? cells : std::max(0, (image.width - x) / font::kCellWidth);
}

// One line, untrimmed; `above` is the untrimmed line 10 pixels higher, or
// nullptr when that is not known.
std::string readLine(const Picture& image, int x, int y, Rgb colour, int cells,
                     const std::string* above) {
  std::string line;
  for (int i = 0; i < cells; ++i) {
    int aboveCode = -1;
    if (above && i < static_cast<int>(above->size()) && (*above)[i] != '?') {
      aboveCode = static_cast<unsigned char>((*above)[i]);
    }
    line += matchCell(cellAt(image, x + i * font::kCellWidth, y, colour), aboveCode);
  }
  return line;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

Rgb Picture::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
  return pixels[static_cast<std::size_t>(y) * width + x];
}

Picture Picture::fromRgbBytes(int width, int height, const std::uint8_t* rgb, int stride) {
  if (stride == 0) stride = width * 3;
  Picture image{width, height, {}};
  image.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgb + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) image.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
  }
  return image;
}

Picture captureFrame() {
  int width = 0, height = 0;
  const std::vector<std::uint8_t> rgb = platform::testing::readFrame(width, height);
  return Picture::fromRgbBytes(width, height, rgb.data());
}

char pixelChar(Rgb pixel) {
  if (pixel == kWhite) return '#';
  if (pixel == kRed) return 'r';
  if (pixel == kBlack) return '.';
  return '+';
}

std::string picture(const Picture& image, int x0, int y0, int x1, int y1) {
  std::string out;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) out += pixelChar(image.at(x, y));
    out += '\n';
  }
  return out;
}

int countPixels(const Picture& image, Rgb colour, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) count += image.at(x, y) == colour;
  }
  return count;
}

std::string readText(const Picture& image, int x, int y, Rgb colour, int cells) {
  return trimmed(readLine(image, x, y, colour, cellCount(image, x, cells), nullptr));
}

std::vector<std::string> readColumn(const Picture& image, int x, int y, int count, Rgb colour,
                                    int cells) {
  cells = cellCount(image, x, cells);
  std::vector<std::string> lines;
  std::string above;
  for (int i = 0; i < count; ++i) {
    std::string line = readLine(image, x, y + i * kLinePitch, colour, cells, i > 0 ? &above : nullptr);
    lines.push_back(trimmed(line));
    above = std::move(line);
  }
  return lines;
}

void OffscreenFrame::SetUp() {
  platform::setClock(&clock);
  platform::testing::useOffscreenDisplays(true);
  resetFlightState();
  ASSERT_NE(platform::Graphics(640, 480, 0, 60, 0), nullptr);
}

void OffscreenFrame::TearDown() {
  if (HasFailure()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    std::filesystem::create_directories(QB_ARTIFACT_DIR);
    const std::string path = std::string(QB_ARTIFACT_DIR) + "/" + name + ".bmp";
    platform::testing::saveFrame(path);
    std::cerr << "frame saved as " << path << "\n";
  }
  platform::testing::recordDrawCalls(false);
  platform::EndGraphics();
  platform::testing::useOffscreenDisplays(false);
  platform::setClock(nullptr);
}

}  // namespace testsupport

namespace platform::testing {

void PrintTo(const Rgb& rgb, std::ostream* os) {
  *os << "(" << rgb.r << ", " << rgb.g << ", " << rgb.b << ")";
}

void PrintTo(const DrawCall& call, std::ostream* os) {
  *os << std::setprecision(10) << call.op << "(";
  if (!call.text.empty()) *os << '"' << call.text << "\", ";
  for (std::size_t i = 0; i < call.args.size(); ++i) *os << (i ? ", " : "") << call.args[i];
  *os << ")";
}

}  // namespace platform::testing
