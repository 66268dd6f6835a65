#include "platform/draw2d.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/detail.h"
#include "platform/font.h"
#include "platform/testing.h"

// Everything is drawn through the display's SDL renderer, the same for a
// window and for an offscreen surface. Filled shapes (bands, ovals,
// rectangles) are turned into pixel spans here and handed to the renderer's
// rectangle fill; one-pixel lines and text become batches of points. SDL's
// own geometry path in its software renderer cuts every vertex to a whole
// pixel, which would make small polygons such as the 8-pixel head lopsided;
// sampling the exact shape at pixel centres keeps it symmetric.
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

void record(const char* op, std::vector<double> args, const std::string& text = {}) {
  if (recording) recorded.push_back({op, std::move(args), text});
}

struct Point {
  double x;
  double y;
};

// How far outside the surface a one-pixel line is followed before it is cut
// off: keeps its pixel indices well inside int and bounds the work for absurd
// coordinates, while every line that reaches the surface is traced unchanged.
constexpr double kGuard = 4096;

// The opacity that a drawing takes, 0 to 255; 0 when it leaves no mark.
// ALPHABLEND mixes by alpha; every other mode masks: opaque where alpha is at
// least one half, nothing below.
Uint8 opacity() {
  const float a = state.alpha;
  if (state.blend == ALPHABLEND) {
    if (!(a > 0.0f)) return 0;
    if (a >= 1.0f) return 255;
    return static_cast<Uint8>(std::lround(static_cast<double>(a) * 255.0));
  }
  return a >= 0.5f ? 255 : 0;
}

// Points the renderer at the current colour and opacity. False when the
// drawing would leave no mark.
bool prepare(SDL_Renderer* renderer) {
  const Uint8 a = opacity();
  if (a == 0) return false;
  SDL_SetRenderDrawBlendMode(renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, state.red, state.green, state.blue, a);
  return true;
}

Uint8 channel(int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

// First pixel index whose centre lies at or past the edge coordinate `e`.
double firstCovered(double e) { return std::ceil(e - 0.5); }

// Fills the convex polygon `poly` (in surface coordinates, pixel centres at
// half-integers) as one batch of row spans. Only rows and columns of the
// surface are visited, so any finite coordinates are safe.
void fillConvex(const Display& d, const std::vector<Point>& poly) {
  if (poly.size() < 3) return;
  double top = poly[0].y, bottom = poly[0].y;
  for (const Point& p : poly) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const double rowBegin = std::max(firstCovered(top), 0.0);
  const double rowEnd = std::min(firstCovered(bottom), static_cast<double>(d.drawHeight));
  static std::vector<SDL_Rect> spans;
  spans.clear();
  for (double row = rowBegin; row < rowEnd; ++row) {
    const double y = row + 0.5;
    double left = HUGE_VAL, right = -HUGE_VAL;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Point& a = poly[i];
      const Point& b = poly[(i + 1) % poly.size()];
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
    if (first < end) {
      spans.push_back({static_cast<int>(first), static_cast<int>(row),
                       static_cast<int>(end - first), 1});
    }
  }
  if (!spans.empty() && prepare(d.renderer)) {
    SDL_RenderFillRects(d.renderer, spans.data(), static_cast<int>(spans.size()));
  }
}

// Draws the pixels at `points` (already inside the surface) as one batch.
void plot(const Display& d, const std::vector<SDL_Point>& points) {
  if (!points.empty() && prepare(d.renderer)) {
    SDL_RenderDrawPoints(d.renderer, points.data(), static_cast<int>(points.size()));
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
void thinLine(const Display& d, Point a, Point b) {
  if (!clipToGuard(d, a, b)) return;
  int x = static_cast<int>(pixelOf(a.x)), y = static_cast<int>(pixelOf(a.y));
  const int x1 = static_cast<int>(pixelOf(b.x)), y1 = static_cast<int>(pixelOf(b.y));
  const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
  const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  int err = dx + dy;
  static std::vector<SDL_Point> points;
  points.clear();
  while (x != x1 || y != y1) {
    if (inside(d, x, y)) points.push_back({x, y});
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
  plot(d, points);
}

// The four-cornered band of width w: w across horizontally with horizontal
// ends for lines steeper than 45 degrees, w across vertically with vertical
// ends otherwise.
void band(const Display& d, double x, double y, double x2, double y2, double w) {
  const double h = w / 2;
  // From line coordinates (pixel middles) to surface coordinates.
  x += 0.5;
  y += 0.5;
  x2 += 0.5;
  y2 += 0.5;
  if (std::abs(y2 - y) > std::abs(x2 - x)) {
    fillConvex(d, {{x - h, y}, {x + h, y}, {x2 + h, y2}, {x2 - h, y2}});
  } else {
    fillConvex(d, {{x, y - h}, {x, y + h}, {x2, y2 + h}, {x2, y2 - h}});
  }
}

// Number of corners of the polygon that stands for an ellipse in a box of
// this size: 12 for boxes up to 8 pixels, more for larger ones.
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
      static std::vector<SDL_Point> last(1);
      last[0] = {static_cast<int>(px), static_cast<int>(py)};
      plot(d, last);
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
  const SDL_Rect rect{static_cast<int>(left), static_cast<int>(top),
                      static_cast<int>(right - left), static_cast<int>(bottom - top)};
  if (prepare(d.renderer)) SDL_RenderFillRect(d.renderer, &rect);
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
  static std::vector<Point> poly;
  poly.clear();
  for (int i = 0; i < corners; ++i) {
    const double angle = 2 * std::numbers::pi * i / corners;
    poly.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
  }
  fillConvex(d, poly);
}

void DrawText(const std::string& text, float x, float y) {
  record("DrawText", {x, y}, text);
  Display& d = detail::drawingDisplay();
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // Cells start on the pixel whose centre is the first at or right of x.
  const double left = firstCovered(x), top = firstCovered(y);
  if (top >= d.drawHeight || top + font::kCellHeight <= 0 || left >= d.drawWidth) return;
  static std::vector<SDL_Point> points;
  points.clear();
  double pen = left;
  for (const char ch : text) {
    const int code = static_cast<unsigned char>(ch);
    if (!font::hasCell(code)) continue;
    if (pen >= d.drawWidth) break;
    if (pen + font::kCellWidth > 0) {
      const auto& rows = font::kGlyphs[code - font::kFirstCode];
      for (int row = 0; row < font::kCellHeight; ++row) {
        const int py = static_cast<int>(top) + row;
        // Bit 7 of a row is the cell's leftmost column.
        for (unsigned bits = rows[row]; bits != 0; bits &= bits - 1) {
          const int col = font::kCellWidth - 1 - std::countr_zero(bits);
          const int px = static_cast<int>(pen) + col;
          if (inside(d, px, py)) points.push_back({px, py});
        }
      }
    }
    pen += font::kCellWidth;
  }
  plot(d, points);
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
