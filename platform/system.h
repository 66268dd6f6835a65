// System services of the platform: start-up and end of the process, the
// application title, runtime errors and the millisecond clock.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// The program's entry, run once by run() after the platform's own start-up.
using Entry = int (*)();

// Called by the process's C++ main. Records the launch folder and the
// arguments, makes the program's own folder the working directory, sets the
// default application title, then calls `entry`. When the entry returns the end
// hooks run (latest first) and 0 is returned. A RuntimeError that escapes the
// entry is reported on stderr (its message, then its cause) and 1 is returned;
// so is any other exception (std::bad_alloc, say), with what it says of
// itself: the process ends under control, never by a signal.
int run(int argc, char** argv, Entry entry);

// Lets every platform module initialise itself, once. Called by the entry
// before anything else; opens no window.
void initModules();

// The application title. A window takes it as its caption when it is created;
// changing it later does not touch a window that exists.
void AppTitle(const std::string& title);
const std::string& AppTitle();

const std::string& LaunchDir();             // working directory at launch
const std::string& AppDir();                // folder of the program's file
const std::vector<std::string>& AppArgs();  // command line, program first

// Registers a hook to run when the entry has returned, in reverse order of
// registration.
void atEnd(std::function<void()> hook);
// Runs and forgets the registered hooks (run() does this; tests may too).
void runEndHooks();

// An unhandled runtime error of the platform: `what()` is the message the
// user sees, `cause()` what the system reported, if anything.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(const std::string& message, std::string cause)
      : std::runtime_error(message), cause_(std::move(cause)) {}
  const std::string& cause() const { return cause_; }

 private:
  std::string cause_;
};

// The error raised when the program uses the display while none is open.
[[noreturn]] void nullObjectError();

// Millisecond clock and sleep. The system clock has 1 ms resolution; tests
// install their own so that nothing waits for real time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t millisecs() = 0;
  // Sleeps until the clock reads `ms`, at the start of that millisecond;
  // returns at once when it is already there.
  virtual void sleepUntil(std::int64_t ms) = 0;
};
// Installs `clock`, or the system clock again when it is nullptr.
void setClock(Clock* clock);
Clock& clock();

}  // namespace platform
