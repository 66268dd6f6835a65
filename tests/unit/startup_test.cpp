#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "platform/testing.h"
#include "support/game_run.h"

namespace {

using testsupport::DrawnFrame;

// Runs the game's entry on an offscreen display with a scripted clock.
class Startup : public testsupport::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    platform::AppTitle("default title");
  }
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
TEST_F(Startup, LoopTestsEscapeBeforeEveryPass) {
  const std::vector<DrawnFrame> frames = run(3, {platform::KEY_Z});
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_EQ(platform::testing::presentCount(), 4) << "the black frame of opening and three passes";
  // With Z held, every getInput adds one to the left count, and the updates
  // take fatigue through 0, 1, 3, 6: two passes would leave 2 and 1.
  EXPECT_EQ(game::leftcount, 3.0f) << "the third pass read the keys";
  EXPECT_EQ(game::fatigue, 3) << "the third pass ran its update";
}

// The keys of a pass are asked in a fixed order: Escape (27) at the test
// before it, then Z (90) and M (77) as it reads the wing keys; each query
// takes in the events pending at its own moment. The test that ends the loop
// asks Escape alone.
TEST_F(Startup, EachPassAsksEscapeThenZThenM) {
  platform::testing::recordKeyQueries(true);
  run(3);
  const std::vector<int> queries = platform::testing::keyQueries();
  platform::testing::recordKeyQueries(false);
  EXPECT_EQ(queries, (std::vector<int>{27, 90, 77, 27, 90, 77, 27, 90, 77, 27}));
}

// A pass draws first, then reads the keys, then updates: each frame shows
// the state as the previous pass left it, and each update works on the
// counts that the same pass's key reading has just set.
TEST_F(Startup, EachFrameShowsTheStateThePreviousPassLeft) {
  struct Shown {
    const char* y;
    const char* targetY;
    const char* leftcount;
    const char* leftcountT;
    double bar;      // fatigue
    double headTop;  // targetcenter - 8
  };
  // Z held from the moment the display opens.
  const Shown expected[] = {
      {"Y: 480.000000", "Target Y: 480.000000", "Leftcount: 0.00000000",
       "Leftcount T: 0.00000000", 0, 472},
      {"Y: 439.000000", "Target Y: 479.299988", "Leftcount: 1.00000000",
       "Leftcount T: 0.600000024", 0, 471.29998779296875},
      {"Y: 439.000000", "Target Y: 478.599976", "Leftcount: 2.00000000",
       "Leftcount T: 1.20000005", 1, 470.5999755859375},
      {"Y: 439.000000", "Target Y: 477.899963", "Leftcount: 3.00000000",
       "Leftcount T: 1.80000007", 3, 469.89996337890625},
  };
  const std::vector<DrawnFrame> frames = run(4, {platform::KEY_Z});
  ASSERT_EQ(frames.size(), std::size(expected));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
    const DrawnFrame& frame = frames[i];
    const Shown& e = expected[i];
    EXPECT_EQ(frame.row(10), e.y);
    EXPECT_EQ(frame.row(20), e.targetY);
    EXPECT_EQ(frame.row(70), e.leftcount);
    EXPECT_EQ(frame.row(90), e.leftcountT);
    EXPECT_EQ(frame.rect().args, (std::vector<double>{0, 0, 10, e.bar}));
    EXPECT_EQ(frame.oval().args, (std::vector<double>{316, e.headTop, 8, 8}));
  }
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

// Whatever else escapes the entry ends the process as a runtime error does:
// its message on stderr and status 1, never std::terminate and a signal.
TEST_F(Process, AnyOtherExceptionEndsTheProcessWithAMessageAndStatusOne) {
  struct Case {
    const char* what;
    platform::Entry entry;
    const char* stderrPattern;
  };
  const Case cases[] = {
      {"out of memory", []() -> int { throw std::bad_alloc(); }, "bad_alloc"},
      {"a standard exception", []() -> int { throw std::logic_error("no such wing"); },
       "no such wing"},
      {"not an exception class", []() -> int { throw 42; }, "[Uu]nhandled exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // As from the process's main: an exception that escapes it ends in
    // std::terminate.
    auto process = [&]() noexcept { std::exit(runWith(c.entry)); };
    EXPECT_EXIT(process(), ::testing::ExitedWithCode(1), c.stderrPattern);
  }
}

}  // namespace
