// A private X server for one test or one benchmark run: Xvfb on a display
// number that it picks itself, reachable only through its local socket.
#pragma once

#include <memory>
#include <string>

namespace testsupport {

class ChildProcess;

class Xvfb {
 public:
  struct Options {
    int depth = 24;  // bits per pixel
    // An XKB keyboard layout ("ru") loaded once the server listens
    // (setxkbmap); empty keeps the server's own (US). The server keeps it
    // when its last client leaves, as it runs with -noreset.
    std::string keyboardLayout;
  };

  // Starts Xvfb with a 1024x768 screen and waits until it listens.
  // Throws std::runtime_error, with what the server said, when it cannot.
  explicit Xvfb(int depth = 24) : Xvfb(Options{.depth = depth, .keyboardLayout = {}}) {}
  explicit Xvfb(const Options& options);
  // Stops the server.
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // The DISPLAY value for clients of this server, ":N".
  const std::string& display() const { return display_; }

  // A DISPLAY value naming a display number that no server listens on.
  static std::string unusedDisplay();

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

}  // namespace testsupport
