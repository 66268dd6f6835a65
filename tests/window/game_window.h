// A fixture that runs the game as a person would: a private X server per
// test, with a window manager when the test asks for one, the game as a
// child process on it, keys typed through the server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/game_process.h"
#include "support/window_manager.h"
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
    wm_.reset();
    x_.reset();
    xvfb_.reset();
  }

  // Starts a window manager on this test's X server; call before launch().
  void startWindowManager() { wm_ = std::make_unique<WindowManager>(xvfb_->display()); }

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
    if (const auto library = requiredLibrary()) {
      EXPECT_TRUE(mapsLibrary(game_->pid(), *library))
          << "the game runs without " << *library << ", on another SDL than the one to test";
    }
    return *window_;
  }

  // Gives the game's window the focus, as a click would, and waits until the
  // game has taken it.
  void focusGame() {
    ASSERT_TRUE(window_);
    ASSERT_TRUE(x_->focus(*window_, kLongWait))
        << "the game did not take the focus; it "
        << (game_->running() ? "still runs" : game_->status()->describe())
        << "\nstderr: " << game_->stderrText();
  }

  // Asks for the game's window to close as its close box would: through the
  // window manager when there is one, which then sends WM_DELETE_WINDOW,
  // else with WM_DELETE_WINDOW sent directly. Waits until the request has
  // been sent to the game's window.
  void clickCloseBox() {
    ASSERT_TRUE(window_);
    const long before = x_->closeRequestCount(*window_);
    if (wm_) {
      x_->closeThroughWindowManager(*window_);
    } else {
      ASSERT_TRUE(x_->requestClose(*window_)) << "WM_PROTOCOLS does not list WM_DELETE_WINDOW";
    }
    const auto deadline = std::chrono::steady_clock::now() + kLongWait;
    while (x_->closeRequestCount(*window_) == before) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no close request reached the game";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
  std::unique_ptr<WindowManager> wm_;
  std::unique_ptr<X11Client> x_;
  std::unique_ptr<ChildProcess> game_;
  std::optional<XWindow> window_;
};

// The desktops that the game meets: a bare X server, on which the game
// places and focuses its window itself, and one run by a window manager,
// which frames, places and focuses it.
enum class Desktop { bare, windowManager };

inline const char* desktopName(Desktop d) {
  return d == Desktop::bare ? "bare_x_server" : "with_window_manager";
}

inline void PrintTo(Desktop d, std::ostream* os) { *os << desktopName(d); }

// For tests that must hold on every desktop: a suite derives its own class
// from this one and instantiates it with
//   INSTANTIATE_TEST_SUITE_P(GameWindow, ItsTest, kEveryDesktop, desktopTestName);
class GameOnDesktopTest : public GameWindowTest, public ::testing::WithParamInterface<Desktop> {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    if (GetParam() == Desktop::windowManager) startWindowManager();
  }
};

inline const auto kEveryDesktop = ::testing::Values(Desktop::bare, Desktop::windowManager);

inline std::string desktopTestName(const ::testing::TestParamInfo<Desktop>& info) {
  return desktopName(info.param);
}

}  // namespace testsupport
