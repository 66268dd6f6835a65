// What the running game shows in its window while keys are typed into it
// through the X server, read back from screenshots: the statistics column
// and the red fatigue bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game_window.h"
#include "support/frame.h"
#include "support/screen_reader.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// One screenshot and what it reads as.
struct Shot {
  Image grab;
  Picture picture;
  ScreenText text;
};

// Both flap counts at their cap, as a frame shows them while both keys stay
// held.
bool bothCountsCapped(const Shot& shot) {
  return shot.text.numberAfter("Leftcount: ") == "35.0000000"s &&
         shot.text.numberAfter("Right count: ") == "35.0000000"s;
}

bool leftCountIsZero(const Shot& shot) {
  return shot.text.numberAfter("Leftcount: ") == "0.00000000"s;
}

bool leftCountIsAboveZero(const Shot& shot) {
  const auto count = shot.text.valueAfter("Leftcount: ");
  return count && *count > 0;
}

// The bar of `height` rows hangs from the top left corner, exactly 10
// pixels wide: in its rows columns 0 to 9 are red except where the white
// text stands on them; nothing else in those columns, and nothing in
// column 10, is red.
void expectTenWideBar(const Picture& screen, int height) {
  int faults = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x <= 10; ++x) {
      const Rgb pixel = screen.at(x, y);
      const bool inBar = x < 10 && y < height;
      const bool fits = inBar ? pixel == kRed || pixel == kWhite : pixel != kRed;
      if (!fits && ++faults <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(faults, 0) << picture(screen, 0, 0, 16, height + 4);
}

class FlightView : public GameWindowTest {
 protected:
  // Starts the game and waits until keys typed on the server reach it.
  void start() {
    launch();
    waitForGameWindow();
    ASSERT_TRUE(window_);
    focusGame();
  }

  Shot grabScreen() {
    Shot shot;
    shot.grab = x_->grab(*window_);
    shot.picture = pictureOf(shot.grab);
    shot.text = readScreenText(shot.picture);
    return shot;
  }

  // Takes screenshots until one satisfies `done`, or fails, naming `what`,
  // when none has for a long time or the game has ended. Returns the last.
  Shot waitForScreen(const std::string& what, const std::function<bool(const Shot&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kLongWait;
    for (;;) {
      Shot shot = grabScreen();
      if (done(shot)) return shot;
      if (!game_->running() || std::chrono::steady_clock::now() >= deadline) {
        ADD_FAILURE() << "the window never showed " << what << "; it last read\n"
                      << shot.text.describe();
        return shot;
      }
      std::this_thread::sleep_for(5ms);
    }
  }

  // Lets `passes` frames be presented: time measured in the game's own passes.
  void letPass(long passes) {
    ASSERT_TRUE(x_->waitForPresents(*window_, passes, kLongWait))
        << "the game stopped presenting frames";
  }
};

TEST_F(FlightView, WithNoKeyTheBodyAndBothWingsRestOnTheFloor) {
  start();
  letPass(60);  // about a second
  const Shot shot = grabScreen();
  SCOPED_TRACE(shot.text.describe());
  EXPECT_EQ(shot.text.numberAfter("X: "), "320.000000"s);
  EXPECT_EQ(shot.text.numberAfter("Y: "), "439.000000"s);
  EXPECT_EQ(shot.text.numberAfter("Leftwing: "), "439.000000"s);
  EXPECT_EQ(shot.text.numberAfter("Right wing: "), "439.000000"s);
  const auto targetLeft = shot.text.numberAfter("Target left: ");
  ASSERT_TRUE(targetLeft);
  EXPECT_EQ(targetLeft, shot.text.numberAfter("Target right: "));
  EXPECT_EQ(shot.text.hint, "Z and M to flap your wings."s);
  EXPECT_EQ(redBarHeight(shot.picture), 0) << "fatigue with no key held";
}

TEST_F(FlightView, HeldZCountsUpTo35AndItsReleaseDropsTheCountToZeroAtOnce) {
  start();
  x_->pressKey("z");
  waitForScreen("Leftcount: 35.0000000",
                [](const Shot& s) { return s.text.numberAfter("Leftcount: ") == "35.0000000"s; });
  letPass(20);
  const Shot held = grabScreen();
  SCOPED_TRACE(held.text.describe());
  EXPECT_EQ(held.text.numberAfter("Leftcount: "), "35.0000000"s) << "the cap did not hold";
  EXPECT_EQ(held.text.numberAfter("Right count: "), "0.00000000"s);
  // One key alone raises no wing.
  EXPECT_EQ(held.text.numberAfter("Leftwing: "), "439.000000"s);
  EXPECT_EQ(held.text.numberAfter("Right wing: "), "439.000000"s);

  x_->releaseKey("z");
  // The raw count falls in one step: every frame shows 35 or 0, none a
  // count on its way down.
  std::set<std::string> seen;
  waitForScreen("Leftcount: 0.00000000", [&](const Shot& s) {
    const auto count = s.text.numberAfter("Leftcount: ");
    seen.insert(count.value_or("(no row)"));
    return count == "0.00000000"s;
  });
  seen.erase("35.0000000");
  EXPECT_EQ(seen, std::set<std::string>{"0.00000000"});
}

TEST_F(FlightView, BothKeysHeldRaiseTheWingsUnderAFatigueBarThatSawsBetween69And138) {
  start();
  x_->pressKey("z");
  x_->pressKey("m");
  // Well above the floor at 439; the wings rise and sink together.
  const Shot raised = waitForScreen("both wings above 420", [](const Shot& s) {
    const auto left = s.text.valueAfter("Leftwing: ");
    const auto right = s.text.valueAfter("Right wing: ");
    return left && right && *left < 420 && *right < 420;
  });
  EXPECT_EQ(raised.text.numberAfter("Leftwing: "), raised.text.numberAfter("Right wing: "));
  EXPECT_EQ(raised.text.numberAfter("Target left: "), raised.text.numberAfter("Target right: "));

  // Once both counts have reached their cap, every pass adds their sum of
  // 70 to a fatigue below 70 and drains one from a higher one.
  waitForScreen("both counts at 35", bothCountsCapped);
  std::set<int> heights;
  for (int i = 0; i < 8; ++i) {
    letPass(9);  // a new place on the saw-tooth each time
    const Shot shot = grabScreen();
    SCOPED_TRACE(shot.text.describe());
    ASSERT_TRUE(bothCountsCapped(shot)) << "the keys no longer read as held";
    EXPECT_EQ(shot.text.numberAfter("Leftwing: "), shot.text.numberAfter("Right wing: "));
    const int height = redBarHeight(shot.picture);
    EXPECT_GE(height, 69);
    EXPECT_LE(height, 138);
    expectTenWideBar(shot.picture, height);
    heights.insert(height);
  }
  EXPECT_GT(heights.size(), 1u) << "the bar did not move";
}

// Switching away and back while Z stays down: the key reads as up from the
// switch on, and the server's repeats of the held key do not bring it back;
// only a new press does.
TEST_F(FlightView, KeyHeldAcrossAFocusChangeCountsAgainOnlyWhenPressedAnew) {
  start();
  x_->pressKey("z");
  waitForScreen("Leftcount: 35.0000000",
                [](const Shot& s) { return s.text.numberAfter("Leftcount: ") == "35.0000000"s; });
  x_->focusAway();
  waitForScreen("Leftcount: 0.00000000 once the focus has gone", leftCountIsZero);
  ASSERT_TRUE(x_->focus(*window_, kLongWait)) << "the game did not take the focus back";
  EXPECT_EQ(x_->keyDownAtLastFocusIn(*window_, "z"), true)
      << "the server's keyboard state with the FocusIn did not show Z down";
  x_->pressKey("z");  // a repeat of the key that is still down
  letPass(30);
  const Shot still = grabScreen();
  EXPECT_EQ(still.text.numberAfter("Leftcount: "), "0.00000000"s) << still.text.describe();

  x_->releaseKey("z");
  letPass(3);  // a release and press at one instant would read as a repeat
  x_->pressKey("z");
  waitForScreen("the count rising again after a new press", leftCountIsAboveZero);
  x_->releaseKey("z");
}

// A key that went down while another window had the focus and is still down
// as the game regains it, then comes up: the first press after that counts,
// however short the hold after the activation. (SDL drops the release of a
// key that it never saw go down; the server's own release reaches the game
// all the same.)
struct KeyAcrossActivation {
  std::string key;          // X keysym name
  const char* countLabel;   // the count that the key raises; nullptr for Escape
  long passesHeldAfter;     // after the game has taken the activation
  Desktop desktop;
};

void PrintTo(const KeyAcrossActivation& c, std::ostream* os) {
  *os << c.key << " held " << c.passesHeldAfter << " passes, " << desktopName(c.desktop);
}

std::vector<KeyAcrossActivation> keysAcrossActivation() {
  struct Key {
    const char* keysym;
    const char* countLabel;
  };
  std::vector<KeyAcrossActivation> cases;
  for (const Key key : {Key{"Escape", nullptr}, Key{"z", "Leftcount: "}, Key{"m", "Right count: "}}) {
    // About 0.1 s, before the server's auto-repeat starts (660 ms), and
    // more than a second, with repeats.
    for (const long passes : {4L, 75L}) {
      for (const Desktop desktop : {Desktop::bare, Desktop::windowManager}) {
        cases.push_back({key.keysym, key.countLabel, passes, desktop});
      }
    }
  }
  return cases;
}

class KeyHeldAcrossTheFocusReturn : public FlightView,
                                    public ::testing::WithParamInterface<KeyAcrossActivation> {};

TEST_P(KeyHeldAcrossTheFocusReturn, CountsAtItsFirstPressAfterItsRelease) {
  const KeyAcrossActivation& c = GetParam();
  if (c.desktop == Desktop::windowManager) startWindowManager();
  start();
  x_->focusAway();
  x_->pressKey(c.key);
  ASSERT_TRUE(x_->focus(*window_, kLongWait)) << "the game did not take the focus back";
  ASSERT_EQ(x_->keyDownAtLastFocusIn(*window_, c.key), true)
      << "the server's keyboard state with the FocusIn did not show " << c.key << " down";
  letPass(c.passesHeldAfter);
  x_->releaseKey(c.key);
  letPass(3);  // a release and press at one instant would read as a repeat

  x_->pressKey(c.key);
  if (!c.countLabel) {
    x_->releaseKey(c.key);
    const ExitStatus status = waitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
    EXPECT_EQ(game_->stderrText(), "");
    return;
  }
  letPass(90);  // 1.5 s of the game's passes; the count caps after 35
  const Shot held = grabScreen();
  EXPECT_EQ(held.text.numberAfter(c.countLabel), "35.0000000"s) << held.text.describe();
  x_->releaseKey(c.key);
}

INSTANTIATE_TEST_SUITE_P(GameWindow, KeyHeldAcrossTheFocusReturn,
                         ::testing::ValuesIn(keysAcrossActivation()),
                         [](const ::testing::TestParamInfo<KeyAcrossActivation>& info) {
                           return info.param.key + "_held_" +
                                  std::to_string(info.param.passesHeldAfter) + "_passes_" +
                                  desktopName(info.param.desktop);
                         });

// On a Russian layout the letter keys give Cyrillic letters; the keys where
// a US keyboard has Z and M (Cyrillic ya and soft sign) still work the
// wings, also as the server reports them held at an activation.
class KeysOnARussianLayout : public FlightView {
 protected:
  void SetUp() override {
    xvfb_ = std::make_unique<Xvfb>(Xvfb::Options{.depth = 24, .keyboardLayout = "ru"});
    x_ = std::make_unique<X11Client>(xvfb_->display());
  }
};

TEST_F(KeysOnARussianLayout, TheKeysInTheZAndMPlacesWorkTheWings) {
  start();
  x_->pressKey("Cyrillic_ya");  // X keycode 52
  x_->pressKey("Cyrillic_softsign");
  letPass(90);  // 1.5 s of the game's passes; the counts cap after 35
  const Shot held = grabScreen();
  EXPECT_EQ(held.text.numberAfter("Leftcount: "), "35.0000000"s) << held.text.describe();
  EXPECT_EQ(held.text.numberAfter("Right count: "), "35.0000000"s) << held.text.describe();
  x_->releaseKey("Cyrillic_softsign");
  x_->releaseKey("Cyrillic_ya");

  // Held across a focus change, the key counts again only once pressed
  // anew. (Pressed alone, as the server repeats only the last key pressed.)
  x_->pressKey("Cyrillic_ya");
  waitForScreen("the left count rising with Z held", leftCountIsAboveZero);
  x_->focusAway();
  waitForScreen("Leftcount: 0.00000000 once the focus has gone", leftCountIsZero);
  ASSERT_TRUE(x_->focus(*window_, kLongWait)) << "the game did not take the focus back";
  ASSERT_EQ(x_->keyDownAtLastFocusIn(*window_, "Cyrillic_ya"), true);
  letPass(75);  // through the server's auto-repeat
  const Shot still = grabScreen();
  EXPECT_EQ(still.text.numberAfter("Leftcount: "), "0.00000000"s) << still.text.describe();
  x_->releaseKey("Cyrillic_ya");
  letPass(3);
  x_->pressKey("Cyrillic_ya");
  waitForScreen("the left count rising again after a new press", leftCountIsAboveZero);
  x_->releaseKey("Cyrillic_ya");
}

// A key pressed as the window regains the focus, sent in one write with the
// focus itself. In the server's order the press follows the activation, so
// it counts, however late the game takes the activation; the rounds repeat
// it so that a race between the two would show.
class KeyPressedAsTheFocusReturns : public FlightView {
 public:
  static constexpr int kRounds = 10;

 protected:
  // Takes the focus away and waits until the game has seen it go: Z, held
  // for the purpose, raises the left count until the deactivation drops it
  // to 0. Z is then released out of the game's sight.
  void takeFocusAwayAndWaitUntilSeen() {
    x_->pressKey("z");
    waitForScreen("the left count rising with Z held", leftCountIsAboveZero);
    x_->focusAway();
    waitForScreen("Leftcount: 0.00000000 once the focus has gone", leftCountIsZero);
    x_->releaseKey("z");
  }

  // Gives the focus back with `key` pressed in the same write.
  void giveFocusBackPressing(const std::string& key) {
    const auto downAtActivation = x_->focusAndPress(*window_, key, kLongWait);
    ASSERT_TRUE(downAtActivation) << "the game's FocusIn and its keyboard state were not seen";
    EXPECT_FALSE(*downAtActivation) << "the server reported " << key << " down at the FocusIn";
  }
};

TEST_F(KeyPressedAsTheFocusReturns, ZHeldFromThenRaisesTheLeftCountToItsCap) {
  start();
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    takeFocusAwayAndWaitUntilSeen();
    giveFocusBackPressing("z");
    letPass(90);  // 1.5 s of the game's passes; the count caps after 35
    const Shot held = grabScreen();
    ASSERT_EQ(held.text.numberAfter("Leftcount: "), "35.0000000"s) << held.text.describe();
    x_->releaseKey("z");
    waitForScreen("Leftcount: 0.00000000 after the release", leftCountIsZero);
  }
}

// Escape ends the game, so each round is a run of its own.
class EscapePressedAsTheFocusReturns : public KeyPressedAsTheFocusReturns,
                                       public ::testing::WithParamInterface<int> {};

TEST_P(EscapePressedAsTheFocusReturns, EndsTheRunWithStatusZero) {
  start();
  takeFocusAwayAndWaitUntilSeen();
  giveFocusBackPressing("Escape");
  const ExitStatus status = waitForExit();
  x_->releaseKey("Escape");
  EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
  EXPECT_EQ(game_->stderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(Round, EscapePressedAsTheFocusReturns,
                         ::testing::Range(1, KeyPressedAsTheFocusReturns::kRounds + 1));

// Resized from outside, as a window manager may do in spite of the fixed
// size that the game asks for, the window goes on showing new frames: the
// picture stays 640 by 480 at the top left, unscaled, cut where the window
// is smaller and black beyond it where it is larger; once the window is
// back at 640 by 480 the whole picture shows and keys still fly the bird.
TEST_F(FlightView, ResizedWindowGoesOnShowingFramesAtItsTopLeft) {
  start();
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{641, 481}, Size{100, 100}, Size{1, 1}, Size{800, 600}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    ASSERT_TRUE(x_->resize(*window_, size.width, size.height));
    letPass(10);

    // Z held shows the red bar, and its release lets the bar drain away:
    // the frames drawn at this size reach the window.
    x_->pressKey("z");
    waitForScreen("the red fatigue bar", [](const Shot& s) { return redBarHeight(s.picture) > 0; });
    x_->releaseKey("z");
    if (HasFailure()) return;
    const Shot drained = waitForScreen("the fatigue bar drained away after the release",
                                       [](const Shot& s) { return redBarHeight(s.picture) == 0; });
    const Picture& screen = drained.picture;
    ASSERT_EQ(screen.width, size.width);
    ASSERT_EQ(screen.height, size.height);
    // The first row where it was, in cells of the font's own size.
    if (size.width >= 100) {
      const std::string first = readText(screen, 0, 0, kWhite, std::min(size.width, 640) / 8);
      EXPECT_EQ(first, std::string("X: 320.000000").substr(0, first.size()));
      EXPECT_GE(first.size(), 12u) << "the first row is not drawn at the top left";
    }
    // The bird's wing tip may reach the hint's last cells.
    if (size.height >= 480) {
      EXPECT_TRUE(drained.text.hint.starts_with("Z and M to flap your wings."))
          << drained.text.hint;
    }
    const int beyond = countPixels(screen, kBlack, 640, 0, size.width, size.height) +
                       countPixels(screen, kBlack, 0, 480, std::min(size.width, 640), size.height);
    const int outside = std::max(0, size.width - 640) * size.height +
                        std::max(0, size.height - 480) * std::min(size.width, 640);
    EXPECT_EQ(beyond, outside) << "the window is not black beyond the picture";

    ASSERT_TRUE(x_->resize(*window_, 640, 480));
    x_->pressKey("z");
    const Shot back = waitForScreen("Leftcount: 35.0000000 back at 640x480", [](const Shot& s) {
      return s.text.numberAfter("Leftcount: ") == "35.0000000"s;
    });
    EXPECT_EQ(back.text.numberAfter("X: "), "320.000000"s) << back.text.describe();
    EXPECT_TRUE(back.text.hint.starts_with("Z and M to flap your wings.")) << back.text.hint;
    x_->releaseKey("z");
    waitForScreen("Leftcount: 0.00000000 after the release",
                  [](const Shot& s) { return s.text.numberAfter("Leftcount: ") == "0.00000000"s; });
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace testsupport
