// The picture on a surface of another size, as the window gets when it is
// resized from outside: 640 by 480 at the top left, unscaled, cut where the
// surface is smaller and black beyond it where it is larger.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/game.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/testing.h"
#include "support/flight_fixture.h"
#include "support/frame.h"

namespace {

using testsupport::captureFrame;
using testsupport::countPixels;
using testsupport::kBlack;
using testsupport::Picture;

using Resize = testsupport::OffscreenFrame;

// High up at the right, so that the bird reaches the right edge of the
// picture, over a tall fatigue bar.
void flyOverTheStatistics() {
  using namespace game;
  centerx = 600;
  centery = 60;
  Leftwing = rightwing = 50;
  targetcenter = 61.299988f;
  targetleft = targetright = 55.5f;
  leftcount = rightcount = 20;
  leftcountt = 19.4000092f;
  rightcountt = 12.6000004f;
  fatigue = 100;
}

TEST_F(Resize, PictureKeepsItsPlaceAndSizeOnSurfacesOfEverySize) {
  flyOverTheStatistics();
  game::drawScreen();  // the first frame draws the spine one pixel wide
  game::drawScreen();
  const Picture reference = captureFrame();
  ASSERT_EQ(reference.width, 640);
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{641, 481}, Size{100, 100}, Size{1, 1}, Size{800, 600},
                          Size{600, 700}, Size{640, 480}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    platform::testing::resizeOffscreenSurface(size.width, size.height);
    // A frame of the bird on the floor first: the next clear must take all
    // of it away, on the new surface too.
    testsupport::resetFlightState();
    game::drawScreen();
    flyOverTheStatistics();
    game::drawScreen();
    const Picture frame = captureFrame();
    ASSERT_EQ(frame.width, size.width);
    ASSERT_EQ(frame.height, size.height);
    int differing = 0;
    for (int y = 0; y < std::min(size.height, 480); ++y) {
      for (int x = 0; x < std::min(size.width, 640); ++x) {
        differing += frame.at(x, y) != reference.at(x, y);
      }
    }
    EXPECT_EQ(differing, 0) << "pixels of the picture that differ from the 640x480 frame";
    const int right = std::max(0, size.width - 640) * size.height;
    const int below = std::max(0, size.height - 480) * std::min(size.width, 640);
    EXPECT_EQ(countPixels(frame, kBlack, 640, 0, size.width, size.height) +
                  countPixels(frame, kBlack, 0, 480, std::min(size.width, 640), size.height),
              right + below)
        << "not black beyond the picture";
  }
}

}  // namespace
