// A window manager on a test's private X server, so that the game can be
// seen as a player on a desktop sees it: openbox, framing and placing the
// game's window, handling its close box and moving the focus.
#pragma once

#include <memory>
#include <string>

namespace testsupport {

class ChildProcess;
class PrivateDir;

class WindowManager {
 public:
  // Starts openbox on `display` with the system's default settings (never
  // the user's; its log goes to a private folder) and waits until it manages
  // the screen and answers requests, so that a window shown from then on is
  // framed. Throws std::runtime_error, with what openbox said, when it cannot.
  explicit WindowManager(const std::string& display);
  // Stops it; the windows it framed go back to the root window.
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  std::unique_ptr<PrivateDir> home_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport
