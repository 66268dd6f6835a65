// drawFatigue: the red bar from the top left corner, under the white text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/state.h"
#include "platform/keyboard.h"
#include "support/frame.h"
#include "support/game_run.h"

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

using FatigueOverPasses = testsupport::GameRun;

// One wing key held alone: each pass adds the count to fatigue when the count
// exceeds it, and drains one. Once the count has reached its cap of 35 the
// bar springs to 68 pixels, shrinks by one a frame to 34 and springs back:
// a cycle of 35 frames, never above 68. Read from the bar as drawn.
TEST_F(FatigueOverPasses, OneWingKeyHeldAloneKeepsTheBarAtMost68InA35FrameCycle) {
  // The first 68 is in the 59th frame; before it the bar climbs in smaller
  // springs (0, 0, 1, 3, 6, 5, 10, ...), none above 67.
  constexpr std::size_t kFirst68 = 58;
  for (int key : {platform::KEY_Z, platform::KEY_M}) {
    SCOPED_TRACE(key == platform::KEY_Z ? "Z held" : "M held");
    const std::vector<testsupport::DrawnFrame> frames = run(200, {key});
    ASSERT_EQ(frames.size(), 200u);
    std::vector<int> bars;
    for (const auto& frame : frames) {
      const platform::testing::DrawCall rect = frame.rect();
      ASSERT_EQ(rect.args.size(), 4u);
      EXPECT_EQ(std::vector<double>(rect.args.begin(), rect.args.begin() + 3),
                (std::vector<double>{0, 0, 10}));
      bars.push_back(static_cast<int>(rect.args[3]));
    }
    const std::vector<int> climb(bars.begin(), bars.begin() + kFirst68);
    EXPECT_LE(*std::max_element(climb.begin(), climb.end()), 67) << ::testing::PrintToString(climb);
    std::vector<int> cycle;
    for (std::size_t i = kFirst68; i < bars.size(); ++i) {
      cycle.push_back(68 - static_cast<int>((i - kFirst68) % 35));
    }
    EXPECT_EQ(std::vector<int>(bars.begin() + kFirst68, bars.end()), cycle);
  }
}

}  // namespace
