// A Wayland desktop without X for one test: weston on its headless backend,
// listening on a socket in a runtime folder of its own (mode 0700), with no
// XWayland, as a Wayland-only session offers it to a program.
#pragma once

#include <memory>
#include <string>

namespace testsupport {

class ChildProcess;
class PrivateDir;

class Weston {
 public:
  // Whether weston is installed (found in PATH).
  static bool installed();

  // Starts weston and waits until its socket takes connections. Throws
  // std::runtime_error, with what weston said, when it cannot.
  Weston();
  // Stops weston (its helper clients end with their connections) and
  // removes the runtime folder.
  ~Weston();
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  // XDG_RUNTIME_DIR and WAYLAND_DISPLAY for clients of this compositor.
  const std::string& runtimeDir() const;
  const std::string& socket() const { return socket_; }

 private:
  std::unique_ptr<PrivateDir> runtimeDir_;
  std::string socket_ = "wayland-0";
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport
