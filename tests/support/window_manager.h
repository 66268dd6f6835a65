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

  // Waits until openbox has handled every request that reached the X
  // server before the call (a client's move of its window, say), which it
  // does in turn: it has answered a request sent after them.
  void catchUp();

 private:
  std::string display_;
  std::unique_ptr<PrivateDir> home_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport
