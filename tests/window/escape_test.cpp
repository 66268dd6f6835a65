// Ending the game: Escape typed into its window ends it with status 0; the
// close box, with or without a window manager, does not.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game_window.h"

namespace testsupport {
namespace {

struct EscapeCase {
  const char* name;
  bool fromTempDir;               // started from a folder of its own
  std::vector<std::string> args;  // command-line arguments
  bool hold;                      // Escape stays down until the game has ended
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeTest : public GameWindowTest, public ::testing::WithParamInterface<EscapeCase> {
 protected:
  void TearDown() override {
    GameWindowTest::TearDown();
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_);
  }
  std::string tempDir_;
};

TEST_P(EscapeTest, EndsTheRunAtOnceWithStatusZeroAndNothingWritten) {
  const EscapeCase& c = GetParam();
  GameLaunch how;
  how.args = c.args;
  if (c.fromTempDir) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillombird-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    tempDir_ = how.workdir = pattern;
  }
  launch(how);
  const XWindow w = waitForGameWindow();
  ASSERT_TRUE(window_);
  focusGame();

  x_->pressKey("Escape");
  const long presentsAtPress = x_->presentCount(w);
  if (!c.hold) x_->releaseKey("Escape");
  const ExitStatus status = waitForExit();
  // The loop ends at its next Escape test: at most the pass under way still
  // presents its frame.
  EXPECT_LE(x_->presentCount(w) - presentsAtPress, 2);
  if (c.hold) x_->releaseKey("Escape");

  EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
  EXPECT_EQ(game_->stderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    GameWindow, EscapeTest,
    ::testing::Values(EscapeCase{"tapped", false, {}, false},
                      EscapeCase{"held_down", false, {}, true},
                      EscapeCase{"from_another_folder_with_arguments",
                                 true,
                                 {"-fullscreen", "--", "two words", "640", "\xc3\xbc"},
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

class CloseBoxTest : public GameOnDesktopTest {};

TEST_P(CloseBoxTest, LeavesTheGameRunningUntilEscape) {
  launch();
  const XWindow w = waitForGameWindow();
  ASSERT_TRUE(window_);

  clickCloseBox();
  // The request reaches the game at its next key query; frames presented
  // long after that show it is still running its loop.
  EXPECT_TRUE(x_->waitForPresents(w, 30, kLongWait)) << "the game stopped presenting frames";
  ASSERT_TRUE(game_->running()) << game_->status()->describe();
  EXPECT_TRUE(x_->exists(w));

  focusGame();
  x_->pressKey("Escape");
  x_->releaseKey("Escape");
  const ExitStatus status = waitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
  EXPECT_EQ(game_->stderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(GameWindow, CloseBoxTest, kEveryDesktop, desktopTestName);

}  // namespace
}  // namespace testsupport
