#include <cstdint>

#include "game/game.h"
#include "game/state.h"

namespace game {
namespace {

// The bird's numbers are floats, but every expression is worked out in double
// from the stored floats and rounded only when it is stored. Float evaluation
// would round the wing band's bounds before comparing, which moves the wings
// in passes where the smoothed wing sits on such a rounded bound.
constexpr double kGravity = GRAVITY;
constexpr double kWingFall = 0.65f;
constexpr double kClimb = 0.7f;
constexpr double kCountStep = 0.6f;

constexpr double wide(float v) { return v; }
constexpr float store(double v) { return static_cast<float>(v); }
// Truncates toward zero, as every store into an integer does.
constexpr std::int32_t whole(double v) { return static_cast<std::int32_t>(v); }

// One step of a smoothed value towards its true value. The second test sees
// the first's store, so a step that overshoots is taken back at once.
void follow(float& smoothed, float truth, double up, double down) {
  if (smoothed < truth) smoothed = store(wide(smoothed) + up);
  if (smoothed > truth) smoothed = store(wide(smoothed) - down);
}

}  // namespace

int updatebird() {
  centery = store(wide(centery) + kGravity);
  Leftwing = store(wide(Leftwing) + kWingFall);
  rightwing = store(wide(rightwing) + kWingFall);

  if (centery > 439.0f) centery = 439.0f;
  if (Leftwing > 439.0f) Leftwing = 439.0f;
  if (rightwing > 439.0f) rightwing = 439.0f;
  // Only the body has a top bound, and it comes before the lift: a lifted
  // body may end the pass above it.
  if (centery < 100.0f) centery = 100.0f;

  // Both wing tests use the body height that still carries gravity's
  // fraction. Lift takes the raw counts, drift the smoothed ones.
  std::int32_t ncentery = whole(wide(centery));
  if (rightwing < centery) {
    centerx = store(wide(centerx) + wide(rightcountt) / 10.0);
    ncentery = whole(ncentery - wide(rightcount) / 2.0);
  }
  if (Leftwing < centery) {
    centerx = store(wide(centerx) - wide(leftcountt) / 10.0);
    ncentery = whole(ncentery - wide(leftcount) / 2.0);
  }
  centery = static_cast<float>(ncentery);

  if (centerx < 65.0f) centerx = 65.0f;
  if (centerx > 575.0f) centerx = 575.0f;

  // The body's smoothed height sinks faster than it climbs.
  follow(targetcenter, centery, 1.0, kClimb);
  follow(targetleft, Leftwing, kClimb, kClimb);
  follow(targetright, rightwing, kClimb, kClimb);

  // Tested on the smoothed heights against unrounded bounds, applied to the
  // true wings.
  const double low = wide(targetcenter) - 10.0;
  const double high = wide(targetcenter) + 10.0;
  if (wide(targetleft) < low) Leftwing = store(low);
  if (wide(targetright) < low) rightwing = store(low);
  if (wide(targetleft) > high) Leftwing = store(high);
  if (wide(targetright) > high) rightwing = store(high);

  follow(leftcountt, leftcount, kCountStep, kCountStep);
  follow(rightcountt, rightcount, kCountStep, kCountStep);

  // Fatigue grows by the count sum whenever the sum exceeds it, and drains
  // by one a pass; truncating 0 - 0.5 keeps it from going below 0.
  const std::int32_t nfatigue = whole(wide(leftcount) + wide(rightcount));
  if (nfatigue > fatigue) fatigue += nfatigue;
  fatigue = whole(fatigue - 0.5);
  return 0;
}

}  // namespace game
