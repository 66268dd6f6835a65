// drawFlapStats: the statistics column, the flap messages and the key hint,
// as the platform is asked to draw them and as they read back from the pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/state.h"
#include "platform/testing.h"
#include "support/frame.h"

namespace {

using platform::testing::DrawCall;
using testsupport::captureFrame;
using testsupport::readColumn;
using testsupport::readText;

using DrawStats = testsupport::OffscreenFrame;

// The fourteen rows from y 0 to 130, read from a whole frame.
std::vector<std::string> statsRows() {
  // Draws through drawScreen, so the rows are read as they appear in a full frame, not from
  // drawFlapStats alone.
  game::drawScreen();
  return readColumn(captureFrame(), 0, 0, 14, testsupport::kWhite, 32);
}

TEST_F(DrawStats, FirstFrameShowsTheStartValues) {
  // Rows 12 and 13 are empty because both wings start at 480, level with the body, not above it.
  const std::vector<std::string> expected = {
      "X: 320.000000",          "Y: 480.000000",          "Target Y: 480.000000",
      "Leftwing: 480.000000",   "Right wing: 480.000000", "Target left: 480.000000",
      "Target right: 480.000000", "Leftcount: 0.00000000", "Right count: 0.00000000",
      "Leftcount T: 0.00000000", "Right count T: 0.00000000", "0.00000000",
      "",                       ""};
  EXPECT_EQ(statsRows(), expected);
  // The key hint sits apart from the column, at y 460.
  EXPECT_EQ(readText(captureFrame(), 0, 460, testsupport::kWhite, 32), "Z and M to flap your wings.");
}

TEST_F(DrawStats, SecondFrameShowsTheFirstUpdate) {
  // Heights of 439 and smoothed values of 479.3 as a float.
  game::centery = game::Leftwing = game::rightwing = 439;
  game::targetcenter = game::targetleft = game::targetright = 479.29998779296875f;
  const std::vector<std::string> rows = statsRows();
  const std::vector<std::string> expected = {
      "Y: 439.000000",         "Target Y: 479.299988",   "Leftwing: 439.000000",
      "Right wing: 439.000000", "Target left: 479.299988", "Target right: 479.299988"};
  // Only rows 1 to 6 change; row 0 and rows 7 to 11 keep their start values.
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.begin() + 7), expected);
  EXPECT_EQ(rows[12], "");  // 439 is not above 439
  EXPECT_EQ(rows[13], "");
}

TEST_F(DrawStats, FlapMessagesShowOnlyForAWingStrictlyAboveTheBody) {
  struct WingCase {
    float left, right, body;
    const char* leftRow;
    const char* rightRow;
  };
  // A wing above the body has the smaller y. A gap of one float step is enough to show the
  // message, and equal values show nothing.
  const WingCase cases[] = {
      {439, 439, 439, "", ""},
      {438, 439, 439, "Leftwing flap!", ""},
      {439, 438, 439, "", "Rightwing flap!"},
      {438.999969f, 439, 439, "Leftwing flap!", ""},  // one step of float below
      {439, 438.999969f, 439, "", "Rightwing flap!"},
      {300, 250, 400, "Leftwing flap!", "Rightwing flap!"},
      {439.000031f, 439.000031f, 439, "", ""},  // below the body
  };
  for (const WingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.right << " " << c.body);
    game::Leftwing = c.left;
    game::rightwing = c.right;
    game::centery = c.body;
    const std::vector<std::string> rows = statsRows();
    EXPECT_EQ(rows[12], c.leftRow);
    EXPECT_EQ(rows[13], c.rightRow);
  }
}

TEST_F(DrawStats, CountRowsShowSignsCapsAndTinyValues) {
  struct CountCase {
    float leftcount, leftcountt, rightcountt;
    int row;
    const char* text;
  };
  // Numbers print with nine significant digits and keep trailing zeros, so 35 shows as 35.0000000
  // and 9 as 9.00000000. Very small values switch to exponent form.
  const CountCase cases[] = {
      {35, 0, 0, 7, "Leftcount: 35.0000000"},
      {9, 0, 0, 7, "Leftcount: 9.00000000"},
      {10, 0, 0, 7, "Leftcount: 10.0000000"},
      {0, -0.59999954700469970703125f, 0, 9, "Leftcount T: -0.599999547"},
      {0, 0.000000476837158203125f, 0, 9, "Leftcount T: 4.76837158e-07"},
      // Equal counts read as a plain zero. The number text drops a zero's
      // sign, so this row cannot tell how the difference was formed.
      {0, 3.5f, 3.5f, 11, "0.00000000"},
      {0, 0, 7.8000049591064453125f, 11, "-7.80000496"},
      {0, 24.0000095367431640625f, 0.60000002384185791015625f, 11, "23.4000092"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.text);
    game::leftcount = c.leftcount;
    game::leftcountt = c.leftcountt;
    game::rightcountt = c.rightcountt;
    // Row 11 is leftcountt minus rightcountt, so 24.0000095 − 0.6 prints as 23.4000092.
    EXPECT_EQ(statsRows()[c.row], c.text);
  }
}

TEST_F(DrawStats, SetsWhiteThenDrawsEveryRowAtTheLeftEdge) {
  game::Leftwing = game::rightwing = 400;
  // The calls are recorded as they are made, not read back from pixels.
  platform::testing::recordDrawCalls(true);
  game::drawFlapStats();
  // One SetColor to white comes before all the text. The rows step down 10 pixels each from y 0 to
  // 130, then the hint at y 460. Wings at 400 sit above the body at 480, so both flap rows appear.
  const std::vector<DrawCall> expected = {
      {"SetColor", {255, 255, 255}, ""},
      {"DrawText", {0, 0}, "X: 320.000000"},
      {"DrawText", {0, 10}, "Y: 480.000000"},
      {"DrawText", {0, 20}, "Target Y: 480.000000"},
      {"DrawText", {0, 30}, "Leftwing: 400.000000"},
      {"DrawText", {0, 40}, "Right wing: 400.000000"},
      {"DrawText", {0, 50}, "Target left: 480.000000"},
      {"DrawText", {0, 60}, "Target right: 480.000000"},
      {"DrawText", {0, 70}, "Leftcount: 0.00000000"},
      {"DrawText", {0, 80}, "Right count: 0.00000000"},
      {"DrawText", {0, 90}, "Leftcount T: 0.00000000"},
      {"DrawText", {0, 100}, "Right count T: 0.00000000"},
      {"DrawText", {0, 110}, "0.00000000"},
      {"DrawText", {0, 120}, "Leftwing flap!"},
      {"DrawText", {0, 130}, "Rightwing flap!"},
      {"DrawText", {0, 460}, "Z and M to flap your wings."},
  };
  EXPECT_EQ(platform::testing::drawCalls(), expected);
}

}  // namespace
