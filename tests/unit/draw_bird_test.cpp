// drawBird: the drawing state it sets, the lines it asks the platform for,
// and the first two frames as they come out in pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/state.h"
#include "platform/draw2d.h"
#include "platform/testing.h"
#include "support/frame.h"

namespace {

using platform::testing::DrawCall;
using platform::testing::drawCalls;
using testsupport::captureFrame;
using testsupport::countPixels;
using testsupport::kBlack;
using testsupport::kWhite;
using testsupport::picture;

using DrawBird = testsupport::OffscreenFrame;

DrawCall line(double x, double y, double x2, double y2) { return {"DrawLine", {x, y, x2, y2, 1}, ""}; }

std::vector<DrawCall> recordBird() {
  platform::testing::recordDrawCalls(true);
  game::drawBird();
  return drawCalls();
}

TEST_F(DrawBird, UnequalWingsShowWhichValueEachPointFollows) {
  game::centerx = 320;
  game::targetcenter = 439;
  game::targetleft = 429;
  game::targetright = 449;
  game::leftcountt = 10;
  game::rightcountt = 0;
  const std::vector<DrawCall> expected = {
      {"SetColor", {255, 255, 255}, ""},
      {"SetAlpha", {1}, ""},
      {"SetBlend", {platform::ALPHABLEND}, ""},
      {"DrawOval", {316, 431, 8, 8}, ""},
      line(320, 429, 325, 479),  // spine, skew 5
      line(325, 479, 316, 443),
      line(325, 479, 324, 443),
      line(324, 443, 316, 443),
      {"SetLineWidth", {3}, ""},
      line(320, 439, 340, 429),  // screen-right inner joints follow the left wing
      line(340, 429, 360, 449),
      line(360, 449, 340, 449),
      line(340, 449, 320, 439),
      line(360, 449, 385, 469),
      line(385, 469, 340, 449),
      line(320, 439, 300, 449),  // screen-left outer point lowered by the left count
      line(300, 449, 280, 439),
      line(280, 439, 300, 469),
      line(300, 469, 320, 439),
      line(280, 439, 255, 459),
      line(255, 459, 300, 469),
      line(340, 449, 300, 469),  // cross-piece
  };
  EXPECT_EQ(recordBird(), expected);
}

TEST_F(DrawBird, SkewIsHalfTheCountDifferenceTruncatedTowardZero) {
  struct SkewCase {
    float left, right;
    int skew;
  };
  const SkewCase cases[] = {
      {0, 0, 0},
      {1.5f, 0.5f, 0},
      {0.5f, 3.5f, -1},  // -1.5 becomes -1, not -2
      {3.5f, 0.5f, 1},
      {0.6f, 1.8f, 0},  // -0.6 becomes 0
      {34.8000069f, 0, 17},
      {-0.599999547f, 34.8000069f, -17},  // not -18
  };
  for (const SkewCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " - " << c.right);
    game::leftcountt = c.left;
    game::rightcountt = c.right;
    const std::vector<DrawCall> calls = recordBird();
    ASSERT_EQ(calls.size(), 22u);
    const float tailX = 320.0f + c.skew;
    EXPECT_EQ(calls[4].args, (std::vector<double>{320, 470, tailX, 520, 1}));
    EXPECT_EQ(calls[5].args[0], tailX);
    EXPECT_EQ(calls[6].args[0], tailX);
  }
}

TEST_F(DrawBird, CoordinatesAreWorkedOutInDoubleAndRoundedOnce) {
  // targetright + rightcountt + 20 rounded once to float, not after each step.
  game::targetright = 114.87236022949219f;
  game::rightcountt = 0.6000000238418579f;
  const std::vector<DrawCall> calls = recordBird();
  ASSERT_EQ(calls.size(), 22u);
  EXPECT_EQ(calls[13].args[3], 135.4723663330078f);  // line 9 ends at the wing tip
  EXPECT_NE(135.4723663330078f,
            static_cast<float>(game::targetright + game::rightcountt) + 20.0f);
}

TEST_F(DrawBird, OnlyTheBirdSetsAlphaBlendAndWidthTheOthersSetTheirColour) {
  platform::testing::recordDrawCalls(true);
  game::drawScreen();
  std::vector<DrawCall> settings;
  for (const DrawCall& call : drawCalls()) {
    if (call.op.rfind("Set", 0) == 0) settings.push_back(call);
  }
  const std::vector<DrawCall> expected = {
      {"SetColor", {255, 255, 255}, ""},  // drawBird
      {"SetAlpha", {1}, ""},
      {"SetBlend", {platform::ALPHABLEND}, ""},
      {"SetLineWidth", {3}, ""},
      {"SetColor", {255, 0, 0}, ""},      // drawFatigue
      {"SetColor", {255, 255, 255}, ""},  // drawFlapStats
  };
  EXPECT_EQ(settings, expected);
}

TEST_F(DrawBird, FirstFrameHasTheHeadAtTheBottomEdgeAndAOneWideSpine) {
  game::drawScreen();
  const auto frame = captureFrame();
  // Head box x 316 to 324, y 472 to 480, centred between pixel columns 319
  // and 320; the spine runs 1 wide through the middle of column 320 from
  // y 470 into the head. The wing
  // bands along y 480 show only their top row, 479, from x 280 to 360.
  EXPECT_EQ(picture(frame, 314, 468, 326, 480),
            "............\n"
            "............\n"
            "......#.....\n"
            "......#.....\n"
            "....####....\n"
            "...######...\n"
            "..########..\n"
            "..########..\n"
            "..########..\n"
            "..########..\n"
            "...######...\n"
            "############\n");
  EXPECT_EQ(countPixels(frame, kWhite, 0, 479, 640, 480), 81);
  EXPECT_EQ(frame.at(280, 479), kWhite);
  EXPECT_EQ(frame.at(360, 479), kWhite);
  // Nothing else of the bird is in the window: the head above row 479, the
  // spine's top two pixels and that row (the text column ends left of x 250).
  EXPECT_EQ(countPixels(frame, kWhite, 250, 0, 640, 480), 48 + 2 + 81);
}

TEST_F(DrawBird, FromTheSecondFrameTheSpineIsThreeWide) {
  game::drawScreen();
  game::drawScreen();
  const auto frame = captureFrame();
  EXPECT_EQ(picture(frame, 317, 468, 324, 472),
            ".......\n"
            ".......\n"
            "..###..\n"
            "..###..\n");
}

}  // namespace
