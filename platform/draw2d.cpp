#include "platform/draw2d.h"

#include "platform/detail.h"

namespace platform {

// Drawing is still to come: the calls check for a display and draw nothing.
void SetColor(int, int, int) {}
void SetAlpha(float) {}
void SetBlend(int) {}
void SetLineWidth(float) {}
void DrawLine(float, float, float, float, int) { detail::requireDisplay(); }
void DrawRect(float, float, float, float) { detail::requireDisplay(); }
void DrawOval(float, float, float, float) { detail::requireDisplay(); }
void DrawText(const std::string&, float, float) { detail::requireDisplay(); }

namespace detail {
void resetDrawingState() {}
}  // namespace detail

}  // namespace platform
