// The platform's own window, opened in this process on a private X server:
// for tests that call the platform's operations directly and look at the
// window from outside through another X client.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "platform/detail.h"
#include "platform/display.h"
#include "platform/system.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace testsupport {

// Sets or removes an environment variable for the life of the object.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvScope() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class PlatformWindowTest : public ::testing::Test {
 protected:
  // The X server's screen has `depth` bits per pixel.
  explicit PlatformWindowTest(int depth = 24) : xvfb_(depth) {}
  explicit PlatformWindowTest(const Xvfb::Options& server) : xvfb_(server) {}

  void TearDown() override {
    platform::EndGraphics();
    // The next test's window is on another server.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Opens the platform's 640 by 480 window, unpaced, and finds it on the
  // X server: sets `window_`, `xwindow_` and `fd_` (the window's X
  // connection).
  void openWindow(const std::string& title) {
    platform::initModules();
    platform::AppTitle(title);
    ASSERT_NE(platform::Graphics(640, 480, 0, 0, 0), nullptr) << "no window on " << xvfb_.display();
    window_ = platform::detail::currentDisplay()->window;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11);
    xwindow_ = info.info.x11.window;
    fd_ = ConnectionNumber(info.info.x11.display);
  }

  Xvfb xvfb_;
  EnvScope display_{"DISPLAY", xvfb_.display().c_str()};
  EnvScope wayland_{"WAYLAND_DISPLAY", nullptr};
  EnvScope driver_{"SDL_VIDEODRIVER", nullptr};
  X11Client x_{xvfb_.display()};
  SDL_Window* window_ = nullptr;
  XWindow xwindow_ = 0;
  int fd_ = -1;
};

}  // namespace testsupport
