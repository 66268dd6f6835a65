// The platform's built-in fixed-pitch font, compiled into the program: the
// text drawing uses it, and tests use it to read drawn text back.
#pragma once

#include <cstdint>

namespace platform::font {

constexpr int kCellWidth = 8;    // pixels, and the pen's advance per character
constexpr int kCellHeight = 16;  // pixels
constexpr int kFirstCode = 32;   // codes kFirstCode..kLastCode have a cell
constexpr int kLastCode = 127;
constexpr int kGlyphCount = kLastCode - kFirstCode + 1;

// One row per cell row, top first; bit 7 is the cell's leftmost column.
// Capitals and digits stand on rows 2 to 10, descenders reach row 12, and no
// glyph lights the leftmost column, which keeps neighbours apart.
extern const std::uint8_t kGlyphs[kGlyphCount][kCellHeight];

// Whether `code` has a cell (and so moves the pen).
constexpr bool hasCell(int code) { return code >= kFirstCode && code <= kLastCode; }

// Whether the glyph of `code` lights column `col`, row `row` of its cell.
// False for codes without a cell.
inline bool lit(int code, int col, int row) {
  return hasCell(code) && col >= 0 && col < kCellWidth && row >= 0 && row < kCellHeight &&
         ((kGlyphs[code - kFirstCode][row] >> (kCellWidth - 1 - col)) & 1) != 0;
}

}  // namespace platform::font
