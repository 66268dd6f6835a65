// A million passes of random wing-key play: after every reading and every
// update the flight state stays within the ranges that drawing relies on.
// FLIGHT_PROPERTY_SEED picks another seed; a failure names seed and pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "game/game.h"
#include "game/state.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "wing_keys.h"

namespace {

constexpr std::uint32_t kDefaultSeed = 20240611;
constexpr long kPasses = 1'000'000;

std::uint32_t seed() {
  const char* text = std::getenv("FLIGHT_PROPERTY_SEED");
  return text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0)) : kDefaultSeed;
}

bool wholeIn(float v, float low, float high) { return v >= low && v <= high && v == std::trunc(v); }

// The first broken rule after getInput, or nullptr.
const char* brokenAfterInput() {
  using namespace game;
  if (!wholeIn(leftcount, 0, 35) || !wholeIn(rightcount, 0, 35)) return "counts whole 0..35";
  if (!(Leftwing == rightwing)) return "wings level";
  return nullptr;
}

// The first broken rule after updatebird, or nullptr.
const char* brokenAfterUpdate() {
  using namespace game;
  for (const float v : {centerx, centery, Leftwing, leftcount, rightwing, rightcount, targetcenter,
                        targetleft, targetright, leftcountt, rightcountt}) {
    if (!std::isfinite(v)) return "every value finite";
  }
  if (const char* broken = brokenAfterInput()) return broken;
  if (!wholeIn(centery, 64, 439)) return "centery whole 64..439";
  if (!(centerx >= 65 && centerx <= 575)) return "centerx 65..575";
  if (fatigue < 0 || fatigue > 138) return "fatigue 0..138";
  for (const float v : {leftcountt, rightcountt}) {
    if (!(v > -0.6f && v < 35)) return "smoothed counts in (-0.6, 35)";
  }
  if (!(targetleft == targetright)) return "smoothed wings level";
  return nullptr;
}

std::string describeState() {
  using namespace game;
  std::ostringstream out;
  out.precision(17);
  out << "centerx " << centerx << ", centery " << centery << ", Leftwing " << Leftwing
      << ", rightwing " << rightwing << ", leftcount " << leftcount << ", rightcount "
      << rightcount << ", targetcenter " << targetcenter << ", targetleft " << targetleft
      << ", targetright " << targetright << ", leftcountt " << leftcountt << ", rightcountt "
      << rightcountt << ", fatigue " << fatigue;
  return out.str();
}

// Random stretches of key play: neither, one key, both, the two keys in
// turn, independent taps and flutters, long holds that run fatigue up, and
// bursts of both keys with short rests, which climb to the top of the window
// and, with one key held longer than the other, drift to either side.
class KeyPlay {
 public:
  explicit KeyPlay(std::uint32_t seed) : random_(seed) {}

  // Sets the key table for the next pass's readings.
  void next() {
    if (remaining_ == 0) choose();
    --remaining_;
    ++step_;
    bool z = kind_ == kZ || kind_ == kBoth;
    bool m = kind_ == kM || kind_ == kBoth;
    if (kind_ == kTurns) {
      m = step_ % 2 == 0;
      z = !m;
    }
    if (kind_ == kFlutter) {
      z = coin_(random_);
      m = coin_(random_);
    }
    if (kind_ == kBursts) {
      const int phase = step_ % (std::max(burstZ_, burstM_) + rest_);
      z = phase < burstZ_;
      m = phase < burstM_;
    }
    if (kind_ == kTaps) {
      // Pressed and released between two readings: never seen as held.
      for (const int key : {platform::KEY_Z, platform::KEY_M}) {
        if (coin_(random_)) platform::testing::pressKey(key);
      }
    }
    wingkeys::setWingKeys(z, m);
  }

 private:
  enum Kind { kNeither, kZ, kM, kBoth, kTurns, kFlutter, kTaps, kBursts, kKinds };

  void choose() {
    kind_ = static_cast<Kind>(std::uniform_int_distribution<int>(0, kKinds - 1)(random_));
    const bool longHold = std::uniform_int_distribution<int>(0, 9)(random_) == 0;
    remaining_ = longHold ? std::uniform_int_distribution<int>(100, 2000)(random_)
                     : std::uniform_int_distribution<int>(1, 60)(random_);
    step_ = 0;
    burstZ_ = std::uniform_int_distribution<int>(5, 44)(random_);
    burstM_ = std::uniform_int_distribution<int>(5, 44)(random_);
    rest_ = std::uniform_int_distribution<int>(1, 12)(random_);
  }

  std::mt19937 random_;
  std::bernoulli_distribution coin_{0.5};
  Kind kind_ = kNeither;
  int remaining_ = 0;
  int step_ = 0;
  int burstZ_ = 0, burstM_ = 0, rest_ = 0;
};

class FlightProperty : public wingkeys::FlightTest {};

TEST_F(FlightProperty, RandomKeyPlayKeepsTheStateInRange) {
  const std::uint32_t useSeed = seed();
  KeyPlay play(useSeed);
  // The play must take the bird to every edge, or the ranges prove little.
  bool top = false, left = false, right = false, tired = false;
  for (long pass = 1; pass <= kPasses; ++pass) {
    play.next();
    game::getInput();
    if (const char* broken = brokenAfterInput()) {
      FAIL() << broken << " after getInput in pass " << pass << " (FLIGHT_PROPERTY_SEED="
             << useSeed << "): " << describeState();
    }
    game::updatebird();
    if (const char* broken = brokenAfterUpdate()) {
      FAIL() << broken << " after updatebird in pass " << pass << " (FLIGHT_PROPERTY_SEED="
             << useSeed << "): " << describeState();
    }
    top = top || game::centery == 64;
    left = left || game::centerx == 65;
    right = right || game::centerx == 575;
    tired = tired || game::fatigue == 138;
  }
  EXPECT_TRUE(top && left && right && tired)
      << "play never reached: " << (top ? "" : "the top ") << (left ? "" : "the left edge ")
      << (right ? "" : "the right edge ") << (tired ? "" : "fatigue 138")
      << " (FLIGHT_PROPERTY_SEED=" << useSeed << ")";
}

}  // namespace
