// The window as a window manager and a person see it when the game starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "game_window.h"

namespace testsupport {
namespace {

class WindowStartupTest : public GameOnDesktopTest {};

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_P(WindowStartupTest, OpensTitledFixedSizeWindowAt32_32WithoutMinimiseOrMaximise) {
  launch();
  const XWindow w = waitForGameWindow();
  ASSERT_TRUE(window_);

  // Every caption the window has had since it was created: the title alone,
  // never a default one first.
  EXPECT_EQ(x_->captionHistory(w), std::vector<std::string>{game::kTitle});
  EXPECT_EQ(x_->caption(w), game::kTitle);

  // The client area itself, not a window manager's frame around it; read
  // where the window stays: once the game presents, its start-up has asked
  // for every move that it asks for, and once the window manager has caught
  // up, each has been carried out.
  ASSERT_TRUE(x_->waitForPresents(w, 1, kLongWait)) << "the game presents no frame";
  if (wm_) wm_->catchUp();
  EXPECT_EQ(x_->clientArea(w), (Rect{32, 32, 640, 480}));

  // Read once the window shows: nothing replaced the hints on the way.
  const SizeHints size = x_->sizeHints(w);
  const auto fixed = std::make_pair(640, 480);
  EXPECT_EQ(size.minSize, fixed) << "no minimum size, so the window can be resized";
  EXPECT_EQ(size.maxSize, fixed) << "no maximum size, so the window can be resized";
  EXPECT_EQ(size.winGravity, SizeHints::kStaticGravity)
      << "a window manager may put its frame, not the client area, at (32, 32)";

  const auto motif = x_->motifHints(w);
  ASSERT_TRUE(motif) << "no _MOTIF_WM_HINTS: a window manager offers every button";
  ASSERT_TRUE(motif->flags & MotifHints::kFunctionsFlag);
  // With kFuncAll set the listed functions would be the ones taken away.
  EXPECT_FALSE(motif->functions & MotifHints::kFuncAll);
  EXPECT_FALSE(motif->functions & MotifHints::kFuncMinimize);
  EXPECT_FALSE(motif->functions & MotifHints::kFuncMaximize);
  EXPECT_FALSE(motif->functions & MotifHints::kFuncResize);
  EXPECT_TRUE(motif->functions & MotifHints::kFuncClose);
  if (motif->flags & MotifHints::kDecorationsFlag) {
    EXPECT_FALSE(motif->decorations & MotifHints::kDecorAll);
    EXPECT_FALSE(motif->decorations & MotifHints::kDecorMinimize);
    EXPECT_FALSE(motif->decorations & MotifHints::kDecorMaximize);
  }

  if (GetParam() == Desktop::windowManager) {
    // What the window manager made of the hints: it offers no resizing and
    // no maximising, and keeps the close box. (Openbox keeps minimising,
    // from its menu and keys, whatever a window asks.)
    const auto actions = x_->allowedActions(w);
    ASSERT_FALSE(actions.empty()) << "the window manager does not manage the window";
    EXPECT_TRUE(listed(actions, "_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE(listed(actions, "_NET_WM_ACTION_MOVE"));
    EXPECT_FALSE(listed(actions, "_NET_WM_ACTION_RESIZE"));
    EXPECT_FALSE(listed(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(listed(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));
  }
  saveScreenshot("running");

  focusGame();
  x_->pressKey("Escape");
  x_->releaseKey("Escape");
  const ExitStatus status = waitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
}

INSTANTIATE_TEST_SUITE_P(GameWindow, WindowStartupTest, kEveryDesktop, desktopTestName);

}  // namespace
}  // namespace testsupport
