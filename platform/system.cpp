#include "platform/system.h"

#include <SDL.h>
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

class SystemClock final : public Clock {
 public:
  // Whole milliseconds of SDL's high-resolution counter, rounded down. (SDL's
  // own millisecond count rounds its fraction toward zero separately from the
  // seconds, so it runs a millisecond ahead for part of every second and
  // the frame periods it measures come out a millisecond off.)
  std::int64_t millisecs() override { return static_cast<std::int64_t>(toMillis(counter())); }

  // Sleeps until this clock reads `ms` more than it does now: a sleep of `ms`
  // ticks of the millisecond clock. Waking on the tick rather than `ms` after
  // an arbitrary point inside the current millisecond keeps paced frames on
  // their target millisecond's start instead of anywhere within it.
  void delay(int ms) override {
    if (ms <= 0) return;
    const Uint64 now = counter();
    const Uint64 wake = fromMillis(toMillis(now) + static_cast<Uint64>(ms));
    if (wake <= now) return;
    const Uint64 ticks = wake - now;
    const Uint64 f = frequency();
    timespec rest{static_cast<time_t>(ticks / f),
                  static_cast<long>((ticks % f) * 1'000'000'000 / f)};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
  }

 private:
  static Uint64 counter() { return SDL_GetPerformanceCounter(); }
  static Uint64 frequency() { return SDL_GetPerformanceFrequency(); }
  static Uint64 toMillis(Uint64 count) {
    const Uint64 f = frequency();
    return count / f * 1000 + count % f * 1000 / f;
  }
  // The first counter value at which toMillis reads `ms`.
  static Uint64 fromMillis(Uint64 ms) {
    const Uint64 f = frequency();
    return ms / 1000 * f + (ms % 1000 * f + 999) / 1000;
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
