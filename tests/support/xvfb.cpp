/*
 * Starts a private Xvfb server and learns its display number through a pipe: the write end goes to
 * the child, whose -displayfd argument names descriptor 3, and the parent reads digits up to a
 * newline. An optional keyboard layout is then loaded with setxkbmap, and the destructor stops the
 * server. Every start-up failure throws std::runtime_error carrying the server's or setxkbmap's
 * stderr. unusedDisplay searches for a number no server holds.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "support/game_process.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Generous: on a loaded machine the server's start-up (keymap compilation
// included) can take seconds.
constexpr auto kStartTimeout = 60s;

// A number counts as taken if its socket file, its lock file, or an abstract socket in
// /proc/net/unix exists; if /proc cannot be read, the loop reads nothing and only the two files
// decide.
bool displayInUse(int number) {
  const std::string n = std::to_string(number);
  if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0) return true;
  if (access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0) return true;
  // Servers also listen on an abstract socket of the same name.
  std::ifstream unix("/proc/net/unix");
  const std::string abstractName = "@/tmp/.X11-unix/X" + n;
  std::string line;
  while (std::getline(unix, line)) {
    // Matches only the end of each line, where /proc/net/unix puts the socket path.
    if (line.size() >= abstractName.size() &&
        line.compare(line.size() - abstractName.size(), abstractName.size(), abstractName) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

Xvfb::Xvfb(const Options& wanted) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  }
  SpawnOptions options;
  // -displayfd: the server takes the first free display number and writes
  // it to descriptor 3 once it listens, so parallel tests never collide.
  options.argv = {"Xvfb",   "-displayfd", "3", "-nolisten", "tcp", "-noreset",
                  "-screen", "0",         "1024x768x" + std::to_string(wanted.depth)};
  options.passFd = fds[1];
  try {
    server_ = std::make_unique<ChildProcess>(options);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  // Closing the parent's write end lets read return 0 if the server exits without writing, instead
  // of waiting out the timeout.
  close(fds[1]);

  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) break;
    pollfd p{fds[0], POLLIN, 0};
    // The poll timeout is recomputed on each pass, so the whole read stays within kStartTimeout
    // even across EINTR retries.
    const int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // For example, the server writes "1\n", which leaves number as "1" and the display as ":1".
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty() || !server_->running()) {
    const std::string said = server_->stderrText();
    const std::string how = server_->running() ? "did not report a display in time"
                                               : "ended: " + server_->status()->describe();
    server_.reset();
    throw std::runtime_error("Xvfb " + how + "\n" + said);
  }
  display_ = ":" + number;
  if (!wanted.keyboardLayout.empty()) {
    SpawnOptions layout;
    layout.argv = {"setxkbmap", "-display", display_, "-layout", wanted.keyboardLayout};
    layout.keepStdout = true;
    ChildProcess setxkbmap(layout);
    const auto status = setxkbmap.waitFor(kStartTimeout);
    // A setxkbmap that times out, is killed or exits nonzero stops the server before the throw.
    if (!status || !status->exited || status->code != 0) {
      const std::string said = setxkbmap.stderrText();
      server_->stop();
      server_.reset();
      throw std::runtime_error("setxkbmap -layout " + wanted.keyboardLayout + " " +
                               (status ? status->describe() : "did not end") + "\n" + said);
    }
  }
}

Xvfb::~Xvfb() {
  if (server_) server_->stop();
}

std::string Xvfb::unusedDisplay() {
  // Far above the numbers that -displayfd hands out, which count up from 0.
  for (int number = 6000 + static_cast<int>(getpid() % 1000); number < 32000; ++number) {
    if (!displayInUse(number)) return ":" + std::to_string(number);
  }
  throw std::runtime_error("no unused display number");
}

}  // namespace testsupport
