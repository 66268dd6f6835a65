// The window as a window manager and a person see it when the game starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game_window.h"

namespace testsupport {
namespace {

TEST_F(GameWindowTest, OpensTitledFixedSizeWindowAt32_32WithoutMinimiseOrMaximise) {
  launch();
  const XWindow w = waitForGameWindow();
  ASSERT_TRUE(window_);

  // Every caption the window has had since it was created: the title alone,
  // never a default one first.
  EXPECT_EQ(x_->captionHistory(w), std::vector<std::string>{game::kTitle});
  EXPECT_EQ(x_->caption(w), game::kTitle);

  EXPECT_EQ(x_->clientArea(w), (Rect{32, 32, 640, 480}));

  const SizeHints size = x_->sizeHints(w);
  const auto fixed = std::make_pair(640, 480);
  EXPECT_EQ(size.minSize, fixed) << "no minimum size, so the window can be resized";
  EXPECT_EQ(size.maxSize, fixed) << "no maximum size, so the window can be resized";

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
  saveScreenshot("running");

  focusGame();
  x_->pressKey("Escape");
  x_->releaseKey("Escape");
  const ExitStatus status = waitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
}

}  // namespace
}  // namespace testsupport
