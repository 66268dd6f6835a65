// What the platform's window shows, seen from outside: after a resize from
// outside, and on a screen whose pixels are not 4 bytes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/keyboard.h"
#include "platform_window.h"
#include "support/frame.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Waits are generous: the tests also run under sanitizers, many at once.
constexpr auto kWait = 60s;

// What the window shows now.
Picture shown(X11Client& x, XWindow window) {
  const Image image = x.grab(window);
  return Picture::fromRgbBytes(image.width, image.height, image.rgb.data());
}

// A frame of one colour over the whole picture, presented at once.
void presentFrameOf(Rgb colour) {
  platform::Cls();
  platform::SetColor(colour.r, colour.g, colour.b);
  platform::DrawRect(0, 0, 640, 480);
  platform::Flip(0);
}

using WindowResizedFromOutside = PlatformWindowTest;

// SDL drops the window's surface when the window's size changes; the frame
// drawn next must go onto the new one and reach the window, not be lost to
// the present that finds the old one gone.
TEST_F(WindowResizedFromOutside, ShowsTheFirstFrameAfterEachResize) {
  openWindow("resized window");
  ASSERT_FALSE(HasFatalFailure());
  presentFrameOf({90, 90, 90});
  struct Step {
    int width, height;
    Rgb colour;
  };
  const Step steps[] = {{800, 600, {200, 40, 40}}, {640, 480, {40, 200, 40}},
                        {320, 240, {40, 40, 200}}, {640, 480, {200, 200, 40}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << step.width << "x" << step.height);
    ASSERT_TRUE(x_.resize(xwindow_, step.width, step.height));
    // The game learns of the new size at a key query, as it does in play.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    int w = 0, h = 0;
    for (;;) {
      platform::KeyHit(platform::KEY_ESCAPE);
      SDL_GetWindowSize(window_, &w, &h);
      if ((w == step.width && h == step.height) || std::chrono::steady_clock::now() > deadline) {
        break;
      }
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(w, step.width) << "the game never saw the new size";
    ASSERT_EQ(h, step.height);

    presentFrameOf(step.colour);
    const Picture picture = shown(x_, xwindow_);
    ASSERT_EQ(picture.width, step.width);
    ASSERT_EQ(picture.height, step.height);
    const int width = std::min(step.width, 640), height = std::min(step.height, 480);
    EXPECT_EQ(countPixels(picture, step.colour, 0, 0, width, height), width * height)
        << "the frame did not reach the window";
  }
}

// A 16-bit screen gives the window 2-byte pixels, which the drawing cannot
// write as 4-byte words: rectangles, lines and text come out as on any other
// screen.
class SixteenBitScreen : public PlatformWindowTest {
 protected:
  SixteenBitScreen() : PlatformWindowTest(16) {}
};

TEST_F(SixteenBitScreen, ShowsRectanglesLinesAndTextWhereTheyAreDrawn) {
  openWindow("16-bit screen");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(SDL_BYTESPERPIXEL(SDL_GetWindowPixelFormat(window_)), 2);
  platform::Cls();
  platform::SetColor(255, 0, 0);
  platform::DrawRect(10, 10, 20, 10);  // pixels 10 to 29 across, 10 to 19 down
  platform::SetColor(0, 255, 0);
  platform::DrawLine(100, 50, 140, 50, 1);  // pixels 100 to 140 of row 50
  platform::SetColor(255, 255, 255);
  platform::DrawText("Z and M", 200, 100);
  platform::Flip(0);

  const Picture picture = shown(x_, xwindow_);
  ASSERT_EQ(picture.width, 640);
  struct Probe {
    int x, y;
    Rgb colour;
  };
  const Rgb green{0, 255, 0};
  for (const Probe& p : {Probe{10, 10, kRed}, Probe{29, 19, kRed}, Probe{30, 10, kBlack},
                         Probe{10, 20, kBlack}, Probe{100, 50, green}, Probe{140, 50, green},
                         Probe{141, 50, kBlack}, Probe{120, 51, kBlack}}) {
    EXPECT_EQ(picture.at(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
  EXPECT_EQ(readText(picture, 200, 100, kWhite, 7), "Z and M");
}

// Where SDL_FRAMEBUFFER_ACCELERATION in the environment asks for it
// (over the platform's own hint), SDL draws the window's surface through
// OpenGL, on a new X window that it makes as it makes the surface. The
// platform's key queries and the window's hints must follow it there: the
// window that it opened with is gone, and a request about it ends the
// program with an X error.
class WindowDrawnThroughOpenGL : public PlatformWindowTest {
 protected:
#ifdef __SANITIZE_ADDRESS__
  // The GL driver that SDL loads for this keeps allocations to itself,
  // which the leak check would report at exit under no name once the
  // driver is unloaded.
  __lsan::ScopedDisabler glDriversOwnAllocations_;
#endif
  EnvScope acceleration_{"SDL_FRAMEBUFFER_ACCELERATION", "1"};
};

TEST_F(WindowDrawnThroughOpenGL, IsTheXWindowThatKeysAndFramesGoTo) {
  openWindow("drawn through OpenGL");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(platform::detail::currentDisplay()->xWindow, xwindow_);
  EXPECT_TRUE(x_.waitMapped(xwindow_, kWait));
  for (int pass = 0; pass < 3; ++pass) {
    platform::KeyHit(platform::KEY_ESCAPE);
    presentFrameOf(kRed);
  }
  EXPECT_EQ(shown(x_, xwindow_).at(320, 240), kRed);
}

}  // namespace
}  // namespace testsupport
