#include <string>

#include "game/game.h"
#include "game/state.h"
#include "platform/draw2d.h"
#include "platform/text.h"

namespace game {
namespace {

void row(const char* label, float value, float y) {
  // One text for every row, so that drawing the column allocates nothing
  // once the text has grown to the longest row.
  static std::string text;
  text.assign(label);
  text += platform::numberText(value);
  platform::DrawText(text, 0, y);
}

}  // namespace

int drawFlapStats() {
  platform::SetColor(255, 255, 255);
  row("X: ", centerx, 0);
  row("Y: ", centery, 10);
  row("Target Y: ", targetcenter, 20);
  row("Leftwing: ", Leftwing, 30);
  row("Right wing: ", rightwing, 40);
  row("Target left: ", targetleft, 50);
  row("Target right: ", targetright, 60);
  row("Leftcount: ", leftcount, 70);
  row("Right count: ", rightcount, 80);
  row("Leftcount T: ", leftcountt, 90);
  row("Right count T: ", rightcountt, 100);
  // Formed as left plus the negated right and rounded once, so that equal
  // counts give plus zero.
  const double difference = static_cast<double>(leftcountt) + (0.0 - rightcountt);
  row("", static_cast<float>(difference), 110);
  // True heights: a wing above the body has the smaller y.
  if (Leftwing < centery) platform::DrawText("Leftwing flap!", 0, 120);
  if (rightwing < centery) platform::DrawText("Rightwing flap!", 0, 130);
  platform::DrawText("Z and M to flap your wings.", 0, 460);
  return 0;
}

}  // namespace game
