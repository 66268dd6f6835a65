// A fixture that runs the game as a person would: a private X server per
// test, the game as a child process on it, keys typed through the server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "support/game_process.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace testsupport {

// Waits are generous: the tests also run under sanitizers, many at once.
// Nothing here measures speed; a wait that runs out is a failure.
inline constexpr std::chrono::seconds kLongWait{60};

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = std::make_unique<Xvfb>();
    x_ = std::make_unique<X11Client>(xvfb_->display());
  }

  void TearDown() override {
    if (HasFailure() && game_ && window_ && x_->exists(*window_)) saveScreenshot("failure");
    game_.reset();
    x_.reset();
    xvfb_.reset();
  }

  // Starts the game on this test's X server.
  void launch(GameLaunch launch = {}) {
    launch.display = xvfb_->display();
    game_ = std::make_unique<ChildProcess>(gameSpawnOptions(launch));
  }

  // Waits for the game's window to appear and show; returns it.
  XWindow waitForGameWindow() {
    window_ = x_->waitForWindow(game_->pid(), kLongWait);
    if (!window_) {
      ADD_FAILURE() << "no window appeared; the game "
                    << (game_->running() ? "still runs" : game_->status()->describe())
                    << "\nstderr: " << game_->stderrText();
      return 0;
    }
    EXPECT_TRUE(x_->waitMapped(*window_, kLongWait)) << "the window was never shown";
    return *window_;
  }

  // Gives the game's window the focus, as a click would, and waits until the
  // game has taken it.
  void focusGame() {
    ASSERT_TRUE(window_);
    ASSERT_TRUE(x_->focus(*window_, kLongWait)) << "the game did not take the focus";
  }

  // Waits for the game to end; a failure if it does not.
  ExitStatus waitForExit() {
    const auto status = game_->waitFor(kLongWait);
    if (!status) {
      ADD_FAILURE() << "the game did not end";
      return game_->stop();
    }
    return *status;
  }

  // Saves what the window shows under the build's artifact folder.
  void saveScreenshot(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + what;
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    const std::string path = std::string(QB_ARTIFACT_DIR) + "/" + name + ".png";
    if (savePng(x_->grab(*window_), path)) {
      std::cout << "window saved as " << path << "\n";
    }
  }

  std::unique_ptr<Xvfb> xvfb_;
  std::unique_ptr<X11Client> x_;
  std::unique_ptr<ChildProcess> game_;
  std::optional<XWindow> window_;
};

}  // namespace testsupport
