#include <cstdint>

#include "game/game.h"
#include "game/state.h"
#include "platform/draw2d.h"

namespace game {
namespace {

// Every coordinate is worked out in double from the stored floats and
// rounded to float only as it is passed.
void line(double x, double y, double x2, double y2) {
  platform::DrawLine(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x2),
                     static_cast<float>(y2), 1);
}

}  // namespace

int drawBird() {
  const double cx = centerx;
  const double body = targetcenter;
  const double left = targetleft;
  const double right = targetright;
  // Half the count difference, truncated toward zero: 1.5 gives 1, -1.5 gives -1.
  const std::int32_t skew =
      static_cast<std::int32_t>((static_cast<double>(leftcountt) - rightcountt) / 2);
  // Outer points and tips follow their own side's wing and count; the inner
  // joints follow the other wing's drawn height.
  const double rightOuter = right + rightcountt;
  const double leftOuter = left + leftcountt;
  const double tailX = cx + skew;

  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  platform::SetBlend(platform::ALPHABLEND);
  platform::DrawOval(static_cast<float>(cx - 4), static_cast<float>(body - 8), 8, 8);

  // Spine and body, with whatever width is in force: 1 in the first frame only.
  line(cx, body - 10, tailX, body + 40);
  line(tailX, body + 40, cx - 4, body + 4);
  line(tailX, body + 40, cx + 4, body + 4);
  line(cx + 4, body + 4, cx - 4, body + 4);

  platform::SetLineWidth(3.0f);

  // Screen-right side: inner panel, then the tip against it.
  line(cx, body, cx + 20, left);
  line(cx + 20, left, cx + 40, rightOuter);
  line(cx + 40, rightOuter, cx + 20, left + 20);
  line(cx + 20, left + 20, cx, body);
  line(cx + 40, rightOuter, cx + 65, rightOuter + 20);
  line(cx + 65, rightOuter + 20, cx + 20, left + 20);

  // Screen-left side, the mirror image.
  line(cx, body, cx - 20, right);
  line(cx - 20, right, cx - 40, leftOuter);
  line(cx - 40, leftOuter, cx - 20, right + 20);
  line(cx - 20, right + 20, cx, body);
  line(cx - 40, leftOuter, cx - 65, leftOuter + 20);
  line(cx - 65, leftOuter + 20, cx - 20, right + 20);

  // Cross-piece joining the two lower inner joints.
  line(cx + 20, left + 20, cx - 20, right + 20);
  return 0;
}

}  // namespace game
