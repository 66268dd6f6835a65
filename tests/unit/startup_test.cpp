#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/game.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "platform/testing.h"
#include "support/fake_clock.h"
#include "support/flight_fixture.h"

namespace {

using testsupport::ClockScope;
using testsupport::FakeClock;

// Runs the game's entry on an offscreen display with a scripted clock.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetFlightState();
    platform::testing::useOffscreenDisplays(true);
    platform::AppTitle("default title");
  }
  void TearDown() override {
    platform::testing::onDisplayOpened(nullptr);
    platform::runEndHooks();
    platform::testing::useOffscreenDisplays(false);
    platform::testing::focusChanged();
    testsupport::resetFlightState();
  }
  FakeClock clock;
  ClockScope scope{clock};
};

TEST_F(Startup, WindowTakesTheTitleAndSmoothedValuesAreCopiedAfterItOpens) {
  std::string captionAtOpen;
  platform::testing::onDisplayOpened([&] {
    captionAtOpen = platform::testing::displayCaption();
    // Anything that changes the true values before the copy shows in the
    // smoothed ones; the copy must come after the display is open.
    game::centery = 400;
    game::Leftwing = 401;
    game::rightwing = 402;
    game::leftcount = 3;
    game::rightcount = 4;
    platform::testing::pressKey(platform::KEY_ESCAPE);
  });
  EXPECT_EQ(game::quillombird(), 0);
  EXPECT_EQ(captionAtOpen, game::kTitle);
  EXPECT_EQ(std::string(game::kTitle).rfind("Quillom bird flap test", 0), 0u);
  EXPECT_EQ(game::targetcenter, 400.0f);
  EXPECT_EQ(game::targetleft, 401.0f);
  EXPECT_EQ(game::targetright, 402.0f);
  EXPECT_EQ(game::leftcountt, 3.0f);
  EXPECT_EQ(game::rightcountt, 4.0f);
}

TEST_F(Startup, EscapeHitBeforeTheFirstTestRunsNoPass) {
  platform::testing::onDisplayOpened([] { platform::testing::pressKey(platform::KEY_ESCAPE); });
  game::quillombird();
  EXPECT_EQ(platform::testing::presentCount(), 1) << "only the black frame of opening";
  EXPECT_EQ(game::centery, 480.0f) << "no update ran";
  EXPECT_EQ(game::targetcenter, 480.0f);
}

// Escape hit during the third pass: that pass runs to its end, the test
// before the fourth ends the loop.
class EscapeDuringThirdPass final : public platform::Clock {
 public:
  std::int64_t millisecs() override { return now; }
  void delay(int ms) override {
    now += ms;
    if (++flips == 3) platform::testing::pressKey(platform::KEY_ESCAPE);
  }
  std::int64_t now = 0;
  int flips = 0;
};

TEST_F(Startup, LoopTestsEscapeBeforeEveryPass) {
  EscapeDuringThirdPass escape;
  ClockScope inner(escape);
  game::quillombird();
  EXPECT_EQ(escape.flips, 3);
  EXPECT_EQ(platform::testing::presentCount(), 4);
  EXPECT_EQ(game::centery, 439.0f) << "the third pass ran its update";
}

TEST_F(Startup, EndHookClosesTheDisplay) {
  platform::testing::onDisplayOpened([] { platform::testing::pressKey(platform::KEY_ESCAPE); });
  game::quillombird();
  EXPECT_EQ(platform::testing::displayCaption(), game::kTitle);
  platform::runEndHooks();
  EXPECT_EQ(platform::testing::displayCaption(), "");
}

// The process's side: the entry's result, the working directory and the
// runtime error of a missing display.
class Process : public ::testing::Test {
 protected:
  void SetUp() override { launch = std::filesystem::current_path(); }
  void TearDown() override { std::filesystem::current_path(launch); }
  int runWith(platform::Entry entry) {
    std::string argv0 = "/nonexistent/quillombird";
    std::string arg1 = "--ignored";
    char* argv[] = {argv0.data(), arg1.data(), nullptr};
    return platform::run(2, argv, entry);
  }
  std::filesystem::path launch;
};

TEST_F(Process, EntryThatReturnsEndsWithStatusZeroInTheProgramsFolder) {
  static std::string cwdInEntry;
  ::testing::internal::CaptureStderr();
  const int status = runWith([] {
    cwdInEntry = std::filesystem::current_path().string();
    return 0;
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(status, 0);
  // The program's folder is where its file lies: here, the test binary's.
  EXPECT_EQ(cwdInEntry, std::filesystem::canonical("/proc/self/exe").parent_path().string());
  EXPECT_EQ(platform::LaunchDir(), launch.string());
  EXPECT_EQ(platform::AppArgs().at(1), "--ignored");
}

TEST_F(Process, ClearingWithoutADisplayEndsTheRunWithTheNullObjectError) {
  ::testing::internal::CaptureStderr();
  const int status = runWith([] {
    platform::Cls();
    ADD_FAILURE() << "Cls returned without a display";
    return 0;
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(status, 0);
  EXPECT_EQ(err.rfind("Attempt to access field or method of Null object\n", 0), 0u) << err;
}

TEST_F(Process, FailedOpeningKeepsItsCauseForTheError) {
  platform::testing::useOffscreenDisplays(true);
  EXPECT_EQ(platform::Graphics(640, 480, 32, 60, 0), nullptr);  // no full-screen modes
  platform::testing::useOffscreenDisplays(false);
  ::testing::internal::CaptureStderr();
  const int status = runWith([] {
    platform::Flip(-1);
    return 0;
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("Attempt to access field or method of Null object\ncause: full-screen"),
            std::string::npos)
      << err;
}

}  // namespace
