#include "support/screen_reader.h"

#include <charconv>

namespace testsupport {
namespace {

constexpr int kStatsRows = 12;
// The statistics rows and the two message rows below them, read together
// so that each row is read knowing the one above it.
constexpr int kColumnRows = kStatsRows + 2;
constexpr int kHintY = 460;
// The longest text of the column is 31 characters.
constexpr int kCells = 32;

}  // namespace

Picture pictureOf(const Image& grab) {
  return Picture::fromRgbBytes(grab.width, grab.height, grab.rgb.data());
}

std::optional<std::string> ScreenText::numberAfter(std::string_view label) const {
  for (const std::string& row : rows) {
    if (row.starts_with(label)) return row.substr(label.size());
  }
  return std::nullopt;
}

std::optional<double> ScreenText::valueAfter(std::string_view label) const {
  const auto text = numberAfter(label);
  if (!text || text->empty()) return std::nullopt;
  double value = 0;
  const char* end = text->data() + text->size();
  const auto [last, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc{} || last != end) return std::nullopt;
  return value;
}

std::string ScreenText::describe() const {
  std::string out;
  for (const std::string& row : rows) out += "  \"" + row + "\"\n";
  out += "  \"" + leftFlap + "\"\n  \"" + rightFlap + "\"\n  ...\n  \"" + hint + "\"\n";
  return out;
}

ScreenText readScreenText(const Picture& screen) {
  ScreenText text;
  text.rows = readColumn(screen, 0, 0, kColumnRows, kWhite, kCells);
  text.rightFlap = text.rows[kStatsRows + 1];
  text.leftFlap = text.rows[kStatsRows];
  text.rows.resize(kStatsRows);
  text.hint = readText(screen, 0, kHintY, kWhite, kCells);
  return text;
}

int redBarHeight(const Picture& screen) {
  int height = 0;
  while (screen.at(0, height) == kRed) ++height;
  return height;
}

}  // namespace testsupport
