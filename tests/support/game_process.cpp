/*
 * Starts child processes with fork and execve, keeps their stderr in an in-memory file and reports
 * a failed exec back through a close-on-exec pipe. The constructor builds the argv and environment
 * arrays before forking, so the child runs only descriptor, signal and exec calls. running reaps
 * with a non-blocking waitpid and caches the status in status_; waitFor, sendSignal, stop and the
 * destructor consult it, so a reaped pid is not signalled again. blockedCount reads /proc as a
 * progress meter, and gameSpawnOptions builds the game's command line from environment variables.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

using namespace std::chrono_literals;

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// waitpid is called without WUNTRACED, so the status is either a normal exit or a fatal signal; in
// the signal case `exited` stays false.
ExitStatus decode(int wstatus) {
  ExitStatus s;
  if (WIFEXITED(wstatus)) {
    s.exited = true;
    s.code = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    s.signal = WTERMSIG(wstatus);
  }
  return s;
}

// This process's environment with `changes` applied, as "NAME=value" lines.
std::vector<std::string> childEnvironment(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
  // The map holds one value per name, so a change replaces an inherited value, and the lines come
  // out sorted by name. An entry without '=' is dropped.
  std::map<std::string, std::string> vars;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  std::vector<std::string> lines;
  for (const auto& [name, value] : vars) lines.push_back(name + "=" + value);
  return lines;
}

// The pointers aim into `strings`, which must outlive them and not be resized; the final nullptr
// ends the array as execve requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Tells the parent why the child could not exec, and ends the child.
[[noreturn]] void reportExecFailure(int errorFd) {
  // errno is saved before write can change it. The parent reads these raw bytes in the
  // constructor; 127 is the child's exit status for a program that never ran.
  const int e = errno;
  (void)!write(errorFd, &e, sizeof e);
  _exit(127);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execChild(const char* path, char* const* argv, char* const* envp,
                            const char* workdir, int stderrFd, bool keepStdout, int passFd,
                            int errorFd, pid_t parent) {
  // Move the error pipe above descriptor 3, which `passFd` takes.
  errorFd = fcntl(errorFd, F_DUPFD_CLOEXEC, 4);
  // With no descriptor left to report through, the child just exits; the parent then reads end of
  // file, the constructor returns, and the failure shows only as exit status 127.
  if (errorFd < 0) _exit(127);
  auto fail = [errorFd] { reportExecFailure(errorFd); };
  // Never outlive the test process, even when it crashes.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) fail();
  if (dup2(stderrFd, STDERR_FILENO) < 0) fail();
  if (keepStdout && dup2(stderrFd, STDOUT_FILENO) < 0) fail();
  if (passFd >= 0) {
    // When passFd already is 3, dup2 would do nothing and leave close-on-exec set, so the flag is
    // cleared instead.
    if (passFd == 3) {
      if (fcntl(3, F_SETFD, 0) < 0) fail();
    } else if (dup2(passFd, 3) < 0) {
      fail();
    }
  }
  // Close everything else but the error pipe, which closes itself on exec.
  const int first = passFd >= 0 ? 4 : 3;
  // Closes every descriptor from `first` up except errorFd, which is at least 4. With passFd given
  // and errorFd 7, descriptors 4 to 6 and 8 upward are closed.
  if (errorFd > first) syscall(SYS_close_range, first, errorFd - 1, 0);
  syscall(SYS_close_range, errorFd + 1, ~0U, 0);
  // An empty workdir skips chdir.
  if (workdir[0] != '\0' && chdir(workdir) != 0) fail();
  // The test process may block signals in its threads; the child starts clean.
  sigset_t none;
  sigemptyset(&none);
  // execve keeps the signal mask and ignored dispositions, so both are reset here.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  execve(path, argv, envp);
  // execve returns only on failure.
  reportExecFailure(errorFd);
}

}  // namespace

std::string ExitStatus::describe() const {
  if (exited) return "exit status " + std::to_string(code);
  return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

std::string findInPath(const std::string& program) {
  // A name containing a slash is used as given, as exec does.
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The `<=` visits an empty last entry after a trailing colon, and an empty entry means the
  // current directory: "/bin:" tries "/bin", then ".". The loop ends when start passes the end by
  // one.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

ChildProcess::ChildProcess(const SpawnOptions& options) {
  if (options.argv.empty()) throw std::runtime_error("no program to start");
  const std::string path = findInPath(options.argv[0]);
  if (path.empty()) throw std::runtime_error(options.argv[0] + " is not in PATH");
  // argv is copied because pointers needs non-const strings; all arrays exist before fork.
  std::vector<std::string> argv = options.argv;
  std::vector<std::string> env = childEnvironment(options.env);
  std::vector<char*> argvp = pointers(argv);
  std::vector<char*> envp = pointers(env);

  stderrFd_ = memfd_create("child-stderr", MFD_CLOEXEC);
  if (stderrFd_ < 0) throw std::runtime_error(errnoText("memfd_create"));
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) throw std::runtime_error(errnoText("pipe2"));

  // Taken before fork so that the child can tell whether its parent has already changed.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    const std::string why = errnoText("fork");
    close(errorPipe[0]);
    close(errorPipe[1]);
    throw std::runtime_error(why);
  }
  if (pid_ == 0) {
    execChild(path.c_str(), argvp.data(), envp.data(), options.workdir.c_str(), stderrFd_,
              options.keepStdout, options.passFd, errorPipe[1], parent);
  }
  // The parent drops its write end so that read sees end of file once exec succeeds, which closes
  // the child's copy, or the child exits.
  close(errorPipe[1]);
  int childErrno = 0;
  ssize_t n;
  do {
    n = read(errorPipe[0], &childErrno, sizeof childErrno);
  } while (n < 0 && errno == EINTR);
  close(errorPipe[0]);
  // Data on the pipe means exec failed; the child has exited with 127, so it is reaped here and
  // pid_ cleared.
  if (n > 0) {
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    errno = childErrno;
    throw std::runtime_error(errnoText("cannot start " + path));
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int wstatus = 0;
    while (waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
    }
  }
  if (stderrFd_ >= 0) close(stderrFd_);
}

bool ChildProcess::running() {
  if (status_) return false;
  int wstatus = 0;
  // Returns 0 while the child runs; an error return is also taken as still running.
  const pid_t r = waitpid(pid_, &wstatus, WNOHANG);
  if (r == pid_) {
    status_ = decode(wstatus);
    return false;
  }
  return true;
}

std::optional<ExitStatus> ChildProcess::waitFor(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    // A zero timeout checks once and returns.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
  return status_;
}

void ChildProcess::sendSignal(int signal) {
  if (running()) kill(pid_, signal);
}

ExitStatus ChildProcess::stop(std::chrono::milliseconds grace) {
  sendSignal(SIGTERM);
  if (!waitFor(grace)) {
    sendSignal(SIGKILL);
    // After SIGKILL the wait is effectively unbounded, so status_ is set when it is read below.
    waitFor(std::chrono::hours(1));
  }
  return *status_;
}

std::string ChildProcess::stderrText() const {
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    // pread reads from the start by offset without moving the file position that the child shares
    // and writes through.
    const ssize_t n = pread(stderrFd_, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  return text;
}

long ChildProcess::blockedCount() const {
  if (status_) return -1;
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    constexpr const char* kKey = "voluntary_ctxt_switches:";
    // rfind with position 0 tests for the prefix; stol skips the spaces before the number.
    if (line.rfind(kKey, 0) == 0) return std::stol(line.substr(std::strlen(kKey)));
  }
  return -1;
}

bool ChildProcess::waitForProgress(long times, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // If /proc cannot be read, start is -1 and only the timeout or the child's end stops the loop.
  const long start = blockedCount();
  while (running()) {
    const long now = blockedCount();
    if (start >= 0 && now >= start + times) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

void awaitReady(ChildProcess& child, const std::string& name, std::chrono::milliseconds timeout,
                const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (child.running()) {
    if (ready()) return;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(10ms);
  }
  // running() is asked again, as the child may have ended since the loop stopped.
  const std::string how =
      child.running() ? "was not ready in time" : "ended: " + child.status()->describe();
  const std::string said = child.stderrText();
  // The child gets SIGTERM and is reaped before the throw, rather than left to the destructor's
  // SIGKILL.
  child.stop();
  throw std::runtime_error(name + " " + how + "\n" + said);
}

SpawnOptions gameSpawnOptions(const GameLaunch& launch) {
  SpawnOptions options;
  if (const char* loader = std::getenv("QB_GAME_LOADER"); loader && *loader) {
    // With a loader the argv becomes {loader, "--library-path", path, program, args...}, and the
    // program is the loader's argument.
    options.argv.push_back(loader);
    if (const char* path = std::getenv("QB_GAME_LIBRARY_PATH"); path && *path) {
      options.argv.insert(options.argv.end(), {"--library-path", path});
    }
  }
  options.argv.push_back(launch.program);
  options.argv.insert(options.argv.end(), launch.args.begin(), launch.args.end());
  options.workdir = launch.workdir;
  // launch.env comes after these entries and childEnvironment applies changes in order, so it can
  // set any of them again.
  options.env = {{"DISPLAY", launch.display},
                 {"SDL_VIDEODRIVER", std::nullopt},
                 {"WAYLAND_DISPLAY", std::nullopt}};
  options.env.insert(options.env.end(), launch.env.begin(), launch.env.end());
  return options;
}

std::optional<std::string> requiredLibrary() {
  const char* name = std::getenv("QB_REQUIRED_LIBRARY");
  // An empty value counts as unset.
  if (!name || !*name) return std::nullopt;
  return std::string(name);
}

bool mapsLibrary(pid_t pid, const std::string& prefix) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // address perms offset dev inode path: the path is the last field.
    const auto slash = line.rfind('/');
    if (slash != std::string::npos && line.compare(slash + 1, prefix.size(), prefix) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace testsupport
