#include "platform/system.h"

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace platform {
namespace {

struct Process {
  std::string title = "quillombird";
  std::string launchDir;
  std::string appDir;
  std::vector<std::string> args;
  std::vector<std::function<void()>> endHooks;
  bool modulesReady = false;
};

Process& process() {
  static Process p;
  return p;
}

// The monotonic clock in whole milliseconds, rounded down. A sleep names the
// moment it ends on that same clock, so it wakes at the start of the target
// millisecond however late it begins, with no reading of its own.
class SystemClock final : public Clock {
 public:
  std::int64_t millisecs() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
  }

  void sleepUntil(std::int64_t ms) override {
    const timespec wake{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000 * 1'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
  }
};

SystemClock systemClock;
Clock* activeClock = &systemClock;

}  // namespace

int run(int argc, char** argv, Entry entry) {
  Process& p = process();
  p.args.assign(argv, argv + argc);
  std::error_code ec;
  p.launchDir = std::filesystem::current_path(ec).string();
  // The program's folder: where its file lies, whatever the launch folder.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec && argc > 0) exe = std::filesystem::absolute(argv[0], ec);
  p.appDir = exe.parent_path().string();
  if (!p.appDir.empty() && chdir(p.appDir.c_str()) != 0) {
    std::cerr << "cannot enter the program's folder " << p.appDir << ": " << std::strerror(errno)
              << "\n";
  }
  int status = 0;
  try {
    entry();
  } catch (const RuntimeError& error) {
    std::cerr << error.what() << "\n";
    if (!error.cause().empty()) std::cerr << "cause: " << error.cause() << "\n";
    status = 1;
  } catch (const std::exception& error) {
    std::cerr << "Unhandled exception: " << error.what() << "\n";
    status = 1;
  } catch (...) {
    std::cerr << "Unhandled exception\n";
    status = 1;
  }
  runEndHooks();
  SDL_Quit();
  return status;
}

void initModules() {
  Process& p = process();
  if (p.modulesReady) return;
  p.modulesReady = true;
  // Draw into SDL's plain framebuffer of the window (shared memory on X11)
  // instead of a hidden OpenGL renderer: the same pixels at a fraction of
  // the CPU and memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Ctrl+C in the terminal ends the process as usual; the game ignores
  // close requests, so SDL must not turn signals into them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_Init(SDL_INIT_TIMER);
}

void AppTitle(const std::string& title) { process().title = title; }
const std::string& AppTitle() { return process().title; }
const std::string& LaunchDir() { return process().launchDir; }
const std::string& AppDir() { return process().appDir; }
const std::vector<std::string>& AppArgs() { return process().args; }

void atEnd(std::function<void()> hook) { process().endHooks.push_back(std::move(hook)); }

void runEndHooks() {
  auto& hooks = process().endHooks;
  while (!hooks.empty()) {
    auto hook = std::move(hooks.back());
    hooks.pop_back();
    hook();
  }
}

void setClock(Clock* clock) { activeClock = clock ? clock : &systemClock; }
Clock& clock() { return *activeClock; }

}  // namespace platform
