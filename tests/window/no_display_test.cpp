// Without a display the game must end with the platform's error, quickly
// and under control, instead of running unseen on SDL's invisible drivers.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "game_window.h"

namespace testsupport {
namespace {

struct NoDisplayCase {
  const char* name;
  std::optional<std::string> display;  // nullopt: DISPLAY unset
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, EndsWithNullObjectErrorAndItsCause) {
  GameLaunch how;
  how.display = GetParam().display;
  ChildProcess game(gameSpawnOptions(how));

  const auto status = game.waitFor(kLongWait);
  ASSERT_TRUE(status) << "the game did not end without a display";
  EXPECT_TRUE(status->exited) << status->describe();
  EXPECT_NE(status->code, 0);

  std::istringstream text(game.stderrText());
  bool message = false, cause = false;
  for (std::string line; std::getline(text, line);) {
    message = message || line == "Attempt to access field or method of Null object";
    cause = cause || line.rfind("cause: ", 0) == 0;
  }
  EXPECT_TRUE(message) << "stderr: " << game.stderrText();
  EXPECT_TRUE(cause) << "stderr: " << game.stderrText();
}

INSTANTIATE_TEST_SUITE_P(
    GameWindow, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"display_without_server", Xvfb::unusedDisplay()},
                      NoDisplayCase{"display_unset", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A driver that shows nothing is the user's to choose: named in
// SDL_VIDEODRIVER it is taken, and the game runs unseen. Nothing can reach
// it to press Escape, so the test ends it with SIGTERM.
TEST(GameWindowOffscreen, RunsUnseenWhenTheUserNamesTheOffscreenDriver) {
  GameLaunch how;
  how.env = {{"SDL_VIDEODRIVER", "offscreen"}};
  ChildProcess game(gameSpawnOptions(how));

  // Every frame sleeps out its period: many sleeps mean many frames.
  EXPECT_TRUE(game.waitForProgress(60, kLongWait))
      << (game.status() ? game.status()->describe() : "") << "\nstderr: " << game.stderrText();
  ASSERT_TRUE(game.running());
  const ExitStatus status = game.stop();
  EXPECT_FALSE(status.exited) << status.describe();
  EXPECT_EQ(status.signal, SIGTERM);
  EXPECT_EQ(game.stderrText(), "");
}

}  // namespace
}  // namespace testsupport
