// Child processes for the real-window tests and the benchmark: the game, a
// private X server, a bare SDL window. Spawned with fork/exec, their stderr
// kept in memory, waited for with a time limit and never left behind: a
// child is killed when its owner goes away, and when the test process dies.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// How a child ended.
struct ExitStatus {
  bool exited = false;  // ended by exit(); otherwise killed by `signal`
  int code = 0;         // exit status when `exited`
  int signal = 0;       // terminating signal when not `exited`
  std::string describe() const;
};

struct SpawnOptions {
  // argv[0] is the program: a path, or a name looked up in PATH.
  std::vector<std::string> argv;
  // Working directory of the child; empty keeps this process's.
  std::string workdir;
  // Changes to this process's environment: a value sets the variable,
  // nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  // A descriptor handed to the child, where it appears as descriptor 3;
  // every other descriptor above 2 is closed in the child.
  int passFd = -1;
  // The child's stdout joins its stderr text instead of this process's
  // stdout: for servers that chat there.
  bool keepStdout = false;
};

class ChildProcess {
 public:
  // Starts the child. Throws std::runtime_error when it cannot be started
  // (also when exec fails, with the reason).
  explicit ChildProcess(const SpawnOptions& options);
  // Kills the child if it still runs, and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // True until the child has ended (reaps it when it has).
  bool running();
  // Waits up to `timeout` for the child to end; its status, or nullopt if it
  // is still running.
  std::optional<ExitStatus> waitFor(std::chrono::milliseconds timeout);
  // How it ended, once it has.
  const std::optional<ExitStatus>& status() const { return status_; }

  void sendSignal(int signal);
  // SIGTERM, then SIGKILL if it has not ended within `grace`.
  ExitStatus stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

  // Everything the child wrote to its stderr so far.
  std::string stderrText() const;

  // The number of times the child has blocked (slept or waited for I/O) so
  // far, from /proc: a progress meter for a program whose every frame sleeps.
  // -1 once it has ended.
  long blockedCount() const;
  // Waits until the child has blocked `times` more times than now, which
  // shows that it keeps running its loop. False if it ended first or
  // `timeout` ran out.
  bool waitForProgress(long times, std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int stderrFd_ = -1;
  std::optional<ExitStatus> status_;
};

// Waits, while `child` runs, until `ready()` answers true, asking every 10 ms
// for up to `timeout`. When it does not, stops the child and throws
// std::runtime_error naming it (`name`) with what it wrote to its stderr.
void awaitReady(ChildProcess& child, const std::string& name, std::chrono::milliseconds timeout,
                const std::function<bool()>& ready);

// The game as the tests start it: QB_GAME_BINARY on the given display.
struct GameLaunch {
  std::string program = QB_GAME_BINARY;  // or another SDL program to compare with
  // DISPLAY for the game; nullopt leaves DISPLAY unset.
  std::optional<std::string> display;
  std::vector<std::string> args;  // command-line arguments after the program
  std::string workdir;            // empty: this process's working directory
  // Further environment changes, applied after DISPLAY.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
};

// Spawn options for the game. Variables that would steer SDL away from the
// X server named in DISPLAY (SDL_VIDEODRIVER, WAYLAND_DISPLAY) are removed
// unless `launch.env` sets them again. When the tests run on another build
// of SDL, the game is started through that build's dynamic loader: the
// program QB_GAME_LOADER names, with QB_GAME_LIBRARY_PATH as its
// --library-path.
SpawnOptions gameSpawnOptions(const GameLaunch& launch);

// The library that has to be loaded in the tests and in every game that
// they start, when the tests run on another build of SDL: the start of its
// file name (QB_REQUIRED_LIBRARY, say "libSDL3.so"); nullopt otherwise.
std::optional<std::string> requiredLibrary();
// Whether process `pid` has a file mapped whose name starts with `prefix`
// (from /proc/PID/maps).
bool mapsLibrary(pid_t pid, const std::string& prefix);

// Full path of `program` as exec would find it through PATH ("" if absent).
std::string findInPath(const std::string& program);

}  // namespace testsupport
