// The flight state as the program is loaded. Every fixture puts the state
// back to its start values, so the values at load are taken before any test
// runs: by a test environment, whose set-up runs once the program is loaded
// and before the first test (ctest runs each test in a process of its own).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "game/state.h"

namespace {

struct TrueValues {
  float centerx, centery, Leftwing, rightwing, leftcount, rightcount;
  std::int32_t fatigue;
  bool operator==(const TrueValues&) const = default;
};

void PrintTo(const TrueValues& v, std::ostream* os) {
  *os << "centerx " << v.centerx << ", centery " << v.centery << ", Leftwing " << v.Leftwing
      << ", rightwing " << v.rightwing << ", leftcount " << v.leftcount << ", rightcount "
      << v.rightcount << ", fatigue " << v.fatigue;
}

TrueValues trueValuesNow() {
  using namespace game;
  return {centerx, centery, Leftwing, rightwing, leftcount, rightcount, fatigue};
}

// Stays unset until the environment's first set-up; later set-ups (a
// repeated run) find the state already flown and leave it.
bool taken = false;
TrueValues atLoad{};

class TakeStateAtLoad : public ::testing::Environment {
 public:
  void SetUp() override {
    if (taken) return;
    atLoad = trueValuesNow();
    taken = true;
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TakeStateAtLoad);

// The body and both wings at the window's bottom edge, 480, not at the 439
// that the first update brings them to; no flap counts, no fatigue.
constexpr TrueValues kStart{320, 480, 480, 480, 0, 0, 0};

TEST(FlightStateAtLoad, HoldsTheStartValues) {
  ASSERT_TRUE(taken);
  EXPECT_EQ(atLoad, kStart);
}

}  // namespace
