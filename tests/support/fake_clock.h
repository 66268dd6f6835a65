// A scripted millisecond clock: reading it costs nothing, sleeping moves it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/system.h"

namespace testsupport {

class FakeClock final : public platform::Clock {
 public:
  explicit FakeClock(std::int64_t start = 1000) : now_(start) {}
  std::int64_t millisecs() override {
    const std::int64_t reading = now_;
    now_ += afterReading;
    return reading;
  }
  void sleepUntil(std::int64_t ms) override {
    sleeps.push_back(static_cast<int>(ms - now_));
    now_ = std::max(now_, ms) + oversleep;
    if (afterSleep) afterSleep();
  }
  // Time spent working, outside any sleep.
  void advance(std::int64_t ms) { now_ += ms; }

  std::vector<int> sleeps;  // how long each sleep was to last
  int oversleep = 0;  // extra milliseconds each sleep takes
  // Milliseconds that pass right after each reading: the clock ticks over
  // between a reading and whatever follows it.
  int afterReading = 0;
  // Runs at the end of each sleep, when set. The frame loop sleeps once a
  // pass, in Flip(-1) between drawing the frame and presenting it.
  std::function<void()> afterSleep;

 private:
  std::int64_t now_;
};

// Installs a clock for the life of the object.
class ClockScope {
 public:
  explicit ClockScope(platform::Clock& clock) { platform::setClock(&clock); }
  ~ClockScope() { platform::setClock(nullptr); }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;
};

}  // namespace testsupport
