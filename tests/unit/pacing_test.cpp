#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/testing.h"
#include "support/fake_clock.h"

namespace {

using testsupport::ClockScope;
using testsupport::FakeClock;

// Opens an offscreen 60 Hz display at the fake clock's present reading, and
// reads the clock at every present.
class PacedDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::useOffscreenDisplays(true);
    ASSERT_NE(platform::Graphics(640, 480, 0, 60, 0), nullptr);
    opened = clock.millisecs();
    platform::testing::onPresent([this] { presentedAt.push_back(clock.millisecs()); });
  }
  void TearDown() override {
    platform::testing::onPresent(nullptr);
    platform::EndGraphics();
    platform::testing::useOffscreenDisplays(false);
  }

  // Runs one frame: `work` ms of drawing, then the paced flip. Answers the
  // clock reading at the moment the frame was presented, which is the
  // frame's target only if Flip sleeps first and then presents.
  std::int64_t frame(int work) {
    clock.advance(work);
    const std::size_t before = presentedAt.size();
    platform::Flip(-1);
    EXPECT_EQ(presentedAt.size(), before + 1) << "one present per Flip";
    return presentedAt.empty() ? -1 : presentedAt.back();
  }

  FakeClock clock{5000};
  ClockScope scope{clock};
  std::int64_t opened = 0;
  std::vector<std::int64_t> presentedAt;
};

TEST_F(PacedDisplay, SixtyFramesTakeExactlyOneSecondIn16_17_17Steps) {
  std::vector<std::int64_t> presents;
  for (int i = 0; i < 60; ++i) presents.push_back(frame(3));
  EXPECT_EQ(presents.front(), opened + 16);
  EXPECT_EQ(presents.back(), opened + 1000);
  for (std::size_t i = 1; i < presents.size(); ++i) {
    SCOPED_TRACE(i);
    const int expected = (i % 3 == 0) ? 16 : 17;  // 16, 17, 17, 16, 17, 17, ...
    EXPECT_EQ(presents[i] - presents[i - 1], expected);
  }
  EXPECT_EQ(platform::testing::presentCount(), 61);  // the black frame of opening too
}

TEST_F(PacedDisplay, FirstFrameIsDueSixteenMillisecondsAfterOpening) {
  EXPECT_EQ(frame(2), opened + 16);
  EXPECT_EQ(clock.sleeps, std::vector<int>{14});
}

TEST_F(PacedDisplay, SlowStartPresentsFirstFrameAtOnce) {
  EXPECT_EQ(frame(30), opened + 30);
  EXPECT_TRUE(clock.sleeps.empty());
  // The next period counts from the late frame.
  EXPECT_EQ(frame(2), opened + 30 + 17);
}

TEST_F(PacedDisplay, OverrunIsPresentedAtOnceAndNotMadeUp) {
  std::vector<std::int64_t> presents;
  for (int i = 0; i < 3; ++i) presents.push_back(frame(3));
  ASSERT_EQ(presents.back(), opened + 50);
  const std::size_t sleepsBefore = clock.sleeps.size();
  presents.push_back(frame(40));  // 40 ms of work: late
  EXPECT_EQ(presents.back(), opened + 90);
  EXPECT_EQ(clock.sleeps.size(), sleepsBefore);  // presented without sleeping
  for (int i = 0; i < 3; ++i) presents.push_back(frame(3));
  // The periods go on from the late frame where the 16, 17, 17 cycle stood
  // (the late frame was the first of a cycle); no frame is hurried.
  EXPECT_EQ(presents[4] - presents[3], 17);
  EXPECT_EQ(presents[5] - presents[4], 17);
  EXPECT_EQ(presents[6] - presents[5], 16);
}

TEST_F(PacedDisplay, OversleptMillisecondIsTakenOffTheNextWait) {
  clock.oversleep = 1;
  const std::int64_t first = frame(0);
  EXPECT_EQ(first, opened + 17);  // asked for 16, slept 17
  clock.oversleep = 0;
  EXPECT_EQ(frame(0), opened + 33);  // the target stays absolute
  EXPECT_EQ(clock.sleeps, (std::vector<int>{16, 16}));
}

// The clock ticks over between Flip's reading and its sleep: each frame is
// still presented at its target, not a millisecond late.
TEST_F(PacedDisplay, ClockTickingOverAfterTheReadingDelaysNoFrame) {
  clock.afterReading = 1;
  for (int i = 1; i <= 60; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame(3), opened + 1000 * i / 60);
  }
}

TEST(Pacer, PeriodsAtOtherRates) {
  struct Case {
    int hertz;
    std::vector<int> periods;
  };
  const Case cases[] = {
      {60, {16, 17, 17, 16, 17, 17}},
      {50, {20, 20, 20, 20}},
      {30, {33, 33, 34, 33, 33, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hertz);
    platform::Pacer pacer;
    pacer.start(c.hertz, 0);
    std::int64_t now = 0;
    for (int period : c.periods) {
      const int wait = pacer.next(now);
      EXPECT_EQ(wait, period);
      now += wait;
    }
  }
}

}  // namespace
