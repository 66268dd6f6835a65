#include "platform/draw2d.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "platform/detail.h"
#include "platform/font.h"
#include "platform/testing.h"

// Every shape is turned into pixels here, the same for a window and for an
// offscreen surface: filled shapes (bands, ovals, rectangles) into row
// spans, one-pixel lines and text into single pixels. SDL's own geometry
// path in its software renderer cuts every vertex to a whole pixel, which
// would make small polygons such as the 8-pixel head lopsided; sampling the
// exact shape at pixel centres keeps it symmetric. Opaque pixels are written
// straight into the surface, with the value that SDL's renderer would write
// for them; blended ones go through the renderer, which does the blending.
// Handing each call to the renderer costs more than the drawing itself: it
// copies the batch and runs its command queue once per call.
//
// Coverage rule for every filled shape: a pixel is covered when its centre
// lies inside the shape; a centre exactly on a left or top edge is inside,
// one on a right or bottom edge is not. Line coordinates name pixel centres
// (a line at whole-number x runs through the middle of pixel column x), so a
// line's shape is taken half a pixel right and down before it is sampled.

namespace platform {
namespace {

struct DrawingState {
  Uint8 red = 255;
  Uint8 green = 255;
  Uint8 blue = 255;
  float alpha = 1.0f;
  int blend = MASKBLEND;
  float lineWidth = 1.0f;
};

DrawingState state;

bool recording = false;
std::vector<testing::DrawCall> recorded;

// Builds the record only while it is on: every drawing call passes here.
void record(const char* op, std::initializer_list<double> args, std::string_view text = {}) {
  if (recording) recorded.push_back({op, std::vector<double>(args), std::string(text)});
}

struct Point {
  double x;
  double y;
};

// How far outside the surface a one-pixel line is followed before it is cut
// off: keeps its pixel indices well inside int and bounds the work for absurd
// coordinates, while every line that reaches the surface is traced unchanged.
constexpr double kGuard = 4096;

// Puts the current colour and opacity on pixels of the picture, and notes
// them for the next clear. Opaque pixels of a surface that takes direct
// writes are written at once; the others are gathered and handed to the
// renderer as one batch of row spans and one of points, in that order, when
// the painter goes.
class Painter {
 public:
  explicit Painter(Display& d) : d_(d), alpha_(opacity()) {
    direct_ = alpha_ == 255 && d.directPixels;
    if (direct_) pixel_ = mapped();
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  ~Painter() {
    if (!spans_.empty() || !points_.empty()) handOver();
  }

  // False when the drawing would leave no mark.
  bool visible() const { return alpha_ != 0; }

  // Pixels x0 to x1 - 1 of row y, all inside the picture.
  void span(int y, int x0, int x1) {
    note(y, x0, x1);
    if (direct_) {
      Uint32* out = row(y);
      std::fill(out + x0, out + x1, pixel_);
    } else {
      spans_.push_back({x0, y, x1 - x0, 1});
    }
  }

  // The pixel (x, y), inside the picture.
  void point(int x, int y) {
    note(y, x, x + 1);
    if (direct_) {
      row(y)[x] = pixel_;
    } else {
      gather(x, y);
    }
  }

  // For drawings that put many single pixels on a row (text): they note
  // the stretch of each row once, then write the pixels themselves where
  // `direct()`, or gather them.
  void note(int y, int x0, int x1) { d_.drawn.add(y, x0, x1); }
  bool direct() const { return direct_; }
  Uint32 pixel() const { return pixel_; }
  Uint32* row(int y) const { return detail::pixelRow(d_, y); }
  void gather(int x, int y) { points_.push_back({x, y}); }

 private:
  // The opacity that a drawing takes, 0 to 255; 0 when it leaves no mark.
  // ALPHABLEND mixes by alpha; every other mode masks: opaque where alpha is
  // at least one half, nothing below.
  static Uint8 opacity() {
    const float a = state.alpha;
    if (state.blend == ALPHABLEND) {
      if (!(a > 0.0f)) return 0;
      if (a >= 1.0f) return 255;
      return static_cast<Uint8>(std::lround(static_cast<double>(a) * 255.0));
    }
    return a >= 0.5f ? 255 : 0;
  }

  // The current colour as a pixel of the surface's format, as the renderer
  // writes it; the display keeps the last one.
  Uint32 mapped() const {
    const SDL_PixelFormat* format = d_.surface->format;
    Display::MappedColour& last = d_.mappedColour;
    if (format->format != last.format || state.red != last.red || state.green != last.green ||
        state.blue != last.blue) {
      last.format = format->format;
      last.red = state.red;
      last.green = state.green;
      last.blue = state.blue;
      last.pixel = SDL_MapRGBA(format, state.red, state.green, state.blue, 255);
    }
    return last.pixel;
  }

  void handOver() {
    SDL_Renderer* r = d_.renderer;
    SDL_SetRenderDrawBlendMode(r, alpha_ == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, state.red, state.green, state.blue, alpha_);
    if (!spans_.empty()) SDL_RenderFillRects(r, spans_.data(), static_cast<int>(spans_.size()));
    if (!points_.empty()) SDL_RenderDrawPoints(r, points_.data(), static_cast<int>(points_.size()));
    spans_.clear();
    points_.clear();
  }

  Display& d_;
  Uint8 alpha_;
  bool direct_ = false;
  Uint32 pixel_ = 0;
  // Kept from call to call so that a drawing allocates nothing.
  static inline std::vector<SDL_Rect> spans_;
  static inline std::vector<SDL_Point> points_;
};

Uint8 channel(int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

// First pixel index whose centre lies at or past the edge coordinate `e`.
double firstCovered(double e) { return std::ceil(e - 0.5); }

// Fills the convex polygon of `n` corners at `poly` (in surface
// coordinates, pixel centres at half-integers) in row spans. Only rows and
// columns of the picture are visited, so any finite coordinates are safe.
void fillConvex(Display& d, const Point* poly, std::size_t n) {
  if (n < 3) return;
  double top = poly[0].y, bottom = poly[0].y;
  for (std::size_t i = 0; i < n; ++i) {
    const Point& p = poly[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  Painter paint(d);
  if (!paint.visible()) return;
  const double rowBegin = std::max(firstCovered(top), 0.0);
  const double rowEnd = std::min(firstCovered(bottom), static_cast<double>(d.drawHeight));
  for (double row = rowBegin; row < rowEnd; ++row) {
    const double y = row + 0.5;
    double left = HUGE_VAL, right = -HUGE_VAL;
    for (std::size_t i = 0; i < n; ++i) {
      const Point& a = poly[i];
      const Point& b = poly[i + 1 < n ? i + 1 : 0];
      // Half-open in y, so that a vertex on the scan row counts once.
      if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
        const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (!(left < right)) continue;
    const double first = std::max(firstCovered(left), 0.0);
    const double end = std::min(firstCovered(right), static_cast<double>(d.drawWidth));
    if (first < end) paint.span(static_cast<int>(row), static_cast<int>(first), static_cast<int>(end));
  }
}

bool inside(const Display& d, int x, int y) {
  return x >= 0 && y >= 0 && x < d.drawWidth && y < d.drawHeight;
}

// The pixel whose middle is nearest the line coordinate v.
double pixelOf(double v) { return std::floor(v + 0.5); }

// Cuts the segment a-b to the guard area around the surface, one side after
// the other; false when nothing of it is left. A point moved to a side takes
// that side's coordinate exactly, however far away it started.
bool clipToGuard(const Display& d, Point& a, Point& b) {
  struct Side {
    double Point::*along;  // the coordinate that the side bounds
    double Point::*across;
    double limit;
    bool below;  // keeps values at or below the limit
  };
  const Side sides[] = {{&Point::x, &Point::y, -kGuard, false},
                        {&Point::x, &Point::y, d.drawWidth + kGuard, true},
                        {&Point::y, &Point::x, -kGuard, false},
                        {&Point::y, &Point::x, d.drawHeight + kGuard, true}};
  for (const Side& s : sides) {
    auto keep = [&s](const Point& p) { return s.below ? p.*s.along <= s.limit : p.*s.along >= s.limit; };
    const bool keepA = keep(a), keepB = keep(b);
    if (!keepA && !keepB) return false;
    if (keepA && keepB) continue;
    Point& out = keepA ? b : a;
    const Point& in = keepA ? a : b;
    const double t = (s.limit - in.*s.along) / (out.*s.along - in.*s.along);
    out.*s.across = in.*s.across + t * (out.*s.across - in.*s.across);
    out.*s.along = s.limit;
  }
  return true;
}

// One pixel thin line from pixel to pixel, the end pixel left out.
void thinLine(Display& d, Point a, Point b) {
  if (!clipToGuard(d, a, b)) return;
  Painter paint(d);
  if (!paint.visible()) return;
  int x = static_cast<int>(pixelOf(a.x)), y = static_cast<int>(pixelOf(a.y));
  const int x1 = static_cast<int>(pixelOf(b.x)), y1 = static_cast<int>(pixelOf(b.y));
  const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
  const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  int err = dx + dy;
  while (x != x1 || y != y1) {
    if (inside(d, x, y)) paint.point(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// The four-cornered band of width w: w across horizontally with horizontal
// ends for lines steeper than 45 degrees, w across vertically with vertical
// ends otherwise.
void band(Display& d, double x, double y, double x2, double y2, double w) {
  const double h = w / 2;
  // From line coordinates (pixel middles) to surface coordinates.
  x += 0.5;
  y += 0.5;
  x2 += 0.5;
  y2 += 0.5;
  if (std::abs(y2 - y) > std::abs(x2 - x)) {
    const Point poly[] = {{x - h, y}, {x + h, y}, {x2 + h, y2}, {x2 - h, y2}};
    fillConvex(d, poly, 4);
  } else {
    const Point poly[] = {{x, y - h}, {x, y + h}, {x2, y2 + h}, {x2, y2 - h}};
    fillConvex(d, poly, 4);
  }
}

// Number of corners of the polygon that stands for an ellipse in a box of
// this size: 12 for boxes up to 8 pixels, more for larger ones.
constexpr int kMostOvalCorners = 12 * 30;
int ovalCorners(double width, double height) {
  const double size = std::max(std::abs(width), std::abs(height));
  return 12 * static_cast<int>(std::clamp(std::ceil(size / 8), 1.0, 30.0));
}

}  // namespace

void SetColor(int red, int green, int blue) {
  record("SetColor", {static_cast<double>(red), static_cast<double>(green),
                      static_cast<double>(blue)});
  state.red = channel(red);
  state.green = channel(green);
  state.blue = channel(blue);
}

void SetAlpha(float alpha) {
  record("SetAlpha", {alpha});
  state.alpha = alpha;
}

void SetBlend(int mode) {
  record("SetBlend", {static_cast<double>(mode)});
  state.blend = mode;
}

void SetLineWidth(float width) {
  record("SetLineWidth", {width});
  state.lineWidth = width;
}

void DrawLine(float x, float y, float x2, float y2, int draw_last_pixel) {
  record("DrawLine", {x, y, x2, y2, static_cast<double>(draw_last_pixel)});
  Display& d = detail::drawingDisplay();
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (state.lineWidth == 1.0f) {
    thinLine(d, {x, y}, {x2, y2});
  } else {
    band(d, x, y, x2, y2, state.lineWidth);
  }
  if (draw_last_pixel != 0) {
    const double px = pixelOf(x2), py = pixelOf(y2);
    if (px >= 0 && py >= 0 && px < d.drawWidth && py < d.drawHeight) {
      Painter paint(d);
      if (paint.visible()) paint.point(static_cast<int>(px), static_cast<int>(py));
    }
  }
}

void DrawRect(float x, float y, float width, float height) {
  record("DrawRect", {x, y, width, height});
  Display& d = detail::drawingDisplay();
  // Done here rather than by the renderer, whose software fill widens a zero
  // width or height to one pixel.
  const double left = std::max(firstCovered(x), 0.0);
  const double top = std::max(firstCovered(y), 0.0);
  const double right = std::min(firstCovered(static_cast<double>(x) + width),
                                static_cast<double>(d.drawWidth));
  const double bottom = std::min(firstCovered(static_cast<double>(y) + height),
                                 static_cast<double>(d.drawHeight));
  if (!(left < right && top < bottom)) return;
  Painter paint(d);
  if (!paint.visible()) return;
  for (int row = static_cast<int>(top); row < static_cast<int>(bottom); ++row) {
    paint.span(row, static_cast<int>(left), static_cast<int>(right));
  }
}

void DrawOval(float x, float y, float width, float height) {
  record("DrawOval", {x, y, width, height});
  Display& d = detail::drawingDisplay();
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
    return;
  }
  const double rx = static_cast<double>(width) / 2, ry = static_cast<double>(height) / 2;
  const double cx = x + rx, cy = y + ry;
  const int corners = ovalCorners(width, height);
  Point poly[kMostOvalCorners];
  for (int i = 0; i < corners; ++i) {
    const double angle = 2 * std::numbers::pi * i / corners;
    poly[i] = {cx + rx * std::cos(angle), cy + ry * std::sin(angle)};
  }
  fillConvex(d, poly, static_cast<std::size_t>(corners));
}

void DrawText(std::string_view text, float x, float y) {
  record("DrawText", {x, y}, text);
  Display& d = detail::drawingDisplay();
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // Cells start on the pixel whose centre is the first at or right of x.
  const double left = firstCovered(x), top = firstCovered(y);
  if (top >= d.drawHeight || top + font::kCellHeight <= 0 || left >= d.drawWidth) return;
  Painter paint(d);
  if (!paint.visible()) return;
  // From here on the pen and the cell rows are whole pixels within a few
  // cells of the picture.
  const int cellTop = static_cast<int>(top);
  const int rowBegin = std::max(0, -cellTop);
  const int rowEnd = std::min(font::kCellHeight, d.drawHeight - cellTop);
  // The cell rows that light a pixel, and from where to where: noted once
  // for the whole text.
  unsigned litRows = 0;
  int litLeft = INT_MAX, litRight = INT_MIN;
  double pen = left;
  for (const char ch : text) {
    const int code = static_cast<unsigned char>(ch);
    if (!font::hasCell(code)) continue;
    if (pen >= d.drawWidth) break;
    if (pen + font::kCellWidth > 0) {
      const int cellLeft = static_cast<int>(pen);
      // Bit 7 of a glyph row is the cell's leftmost column; only the
      // columns that lie in the picture are drawn.
      const int colBegin = std::max(0, -cellLeft);
      const int colEnd = std::min(font::kCellWidth, d.drawWidth - cellLeft);
      const unsigned inPicture = (0xFFu >> colBegin) & (0xFFu << (font::kCellWidth - colEnd));
      const auto& glyph = font::kGlyphs[code - font::kFirstCode];
      unsigned cellRows = 0;
      for (int row = rowBegin; row < rowEnd; ++row) {
        unsigned bits = glyph[row] & inPicture;
        if (bits == 0) continue;
        cellRows |= 1u << row;
        const int py = cellTop + row;
        if (paint.direct()) {
          Uint32* out = paint.row(py) + cellLeft + (font::kCellWidth - 1);
          for (; bits != 0; bits &= bits - 1) out[-std::countr_zero(bits)] = paint.pixel();
        } else {
          for (; bits != 0; bits &= bits - 1) {
            paint.gather(cellLeft + font::kCellWidth - 1 - std::countr_zero(bits), py);
          }
        }
      }
      if (cellRows != 0) {
        litRows |= cellRows;
        litLeft = std::min(litLeft, cellLeft + colBegin);
        litRight = std::max(litRight, cellLeft + colEnd);
      }
    }
    pen += font::kCellWidth;
  }
  for (; litRows != 0; litRows &= litRows - 1) {
    paint.note(cellTop + std::countr_zero(litRows), litLeft, litRight);
  }
}

namespace detail {

void resetDrawingState() { state = DrawingState{}; }

}  // namespace detail

namespace testing {

void recordDrawCalls(bool on) {
  recording = on;
  recorded.clear();
}

const std::vector<DrawCall>& drawCalls() { return recorded; }

}  // namespace testing
}  // namespace platform
