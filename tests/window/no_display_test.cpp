// Without an X display the game must end with the platform's error, quickly
// and under control, instead of running unseen on SDL's invisible drivers or
// falling into SDL's Wayland driver on a Wayland-only desktop.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "game_window.h"
#include "support/weston.h"

namespace testsupport {
namespace {

struct NoDisplayCase {
  const char* name;
  std::optional<std::string> display;  // nullopt: DISPLAY unset
  bool wayland;                        // a Wayland compositor runs and WAYLAND_DISPLAY names it
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, EndsWithNullObjectErrorAndItsCause) {
  GameLaunch how;
  how.display = GetParam().display;
  std::unique_ptr<Weston> weston;
  if (GetParam().wayland) {
    if (!Weston::installed()) GTEST_SKIP() << "weston is not installed (Debian package weston)";
    weston = std::make_unique<Weston>();
    how.env = {{"XDG_RUNTIME_DIR", weston->runtimeDir()}, {"WAYLAND_DISPLAY", weston->socket()}};
  }
  ChildProcess game(gameSpawnOptions(how));

  const auto status = game.waitFor(kLongWait);
  ASSERT_TRUE(status) << "the game did not end without a display";
  EXPECT_TRUE(status->exited) << status->describe();
  EXPECT_EQ(status->code, 1);

  std::istringstream text(game.stderrText());
  bool message = false;
  std::string cause;
  for (std::string line; std::getline(text, line);) {
    message = message || line == "Attempt to access field or method of Null object";
    if (line.rfind("cause: ", 0) == 0) cause = line;
  }
  EXPECT_TRUE(message) << "stderr: " << game.stderrText();
  // Says what is missing and what a Wayland-only desktop lacks.
  EXPECT_NE(cause.find("X display"), std::string::npos) << "stderr: " << game.stderrText();
  EXPECT_NE(cause.find("XWayland"), std::string::npos) << "stderr: " << game.stderrText();
}

INSTANTIATE_TEST_SUITE_P(
    GameWindow, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"display_without_server", Xvfb::unusedDisplay(), false},
                      NoDisplayCase{"display_unset", std::nullopt, false},
                      NoDisplayCase{"wayland_only_desktop", std::nullopt, true}),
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
