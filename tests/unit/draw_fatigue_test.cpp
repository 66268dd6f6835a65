// drawFatigue: the red bar from the top left corner, under the white text.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/state.h"
#include "support/frame.h"

namespace {

using testsupport::captureFrame;
using testsupport::countPixels;
using testsupport::Picture;
using testsupport::kRed;
using testsupport::kWhite;
using testsupport::picture;

class FatigueBar : public testsupport::OffscreenFrame,
                   public ::testing::WithParamInterface<int> {};

TEST_P(FatigueBar, IsTenWideAndFatigueTallUnderTheText) {
  const int fatigue = GetParam();
  game::drawScreen();  // the first frame draws the spine thinner than later ones
  game::drawScreen();
  const Picture without = captureFrame();
  game::fatigue = fatigue;
  game::drawScreen();
  const Picture with = captureFrame();
  SCOPED_TRACE(picture(with, 0, 0, 16, fatigue + 2));
  // The frame is the frame without the bar, except that the bar's pixels
  // (columns 0 to 9, rows 0 to fatigue - 1) not lit by the text are red.
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inBar = x < 10 && y < fatigue;
      const auto expected = inBar && without.at(x, y) != kWhite ? kRed : without.at(x, y);
      if (with.at(x, y) != expected && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The text's leftmost column is always empty, so column 0 shows the bar's
  // height plainly; white text does stand on the bar wherever they meet.
  EXPECT_EQ(countPixels(with, kRed, 0, 0, 1, 480), fatigue);
  EXPECT_EQ(countPixels(with, kWhite, 0, 0, 10, fatigue),
            countPixels(without, kWhite, 0, 0, 10, fatigue));
  if (fatigue > 20) {
    EXPECT_GT(countPixels(with, kWhite, 0, 0, 10, fatigue), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(DrawFatigue, FatigueBar, ::testing::Values(0, 1, 138),
                         [](const auto& info) { return "Fatigue" + std::to_string(info.param); });

}  // namespace
