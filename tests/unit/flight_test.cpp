// Single updates of the flight model from a mid-air state, one row per rule,
// with the exact single-precision results the player's bird must reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/game.h"
#include "support/flight_fixture.h"

namespace {

using testsupport::expectState;
using testsupport::Flight;
using testsupport::load;
using testsupport::Outcome;

struct Case {
  const char* name;
  Flight before;
  Outcome after;
};

// Wings above the body with both counts at 35, for the bound cases.
Flight liftedHard(float body, float wings) {
  return {.centery = body, .Leftwing = wings, .leftcount = 35, .rightwing = wings, .rightcount = 35,
          .targetcenter = body, .targetleft = wings, .targetright = wings, .leftcountt = 35,
          .rightcountt = 35};
}

// Wings and smoothed wings at `wings`, smoothed body on the body: only the
// body's own bounds act.
Flight resting(float body, float wings) {
  return {.centery = body, .Leftwing = wings, .rightwing = wings, .targetcenter = body,
          .targetleft = wings, .targetright = wings};
}

const std::vector<Case> kCases = {
    // The body falls by 1, not 1.3: the whole-number step drops gravity's fraction.
    {"base state", {},
     {.centerx = 320, .centery = 301, .Leftwing = 305.6499938964844f, .leftcount = 0,
      .rightwing = 305.6499938964844f, .rightcount = 0, .targetcenter = 301, .targetleft = 305,
      .targetright = 305, .leftcountt = 0, .rightcountt = 0, .fatigue = 0}},

    {"right wing above, count 5",
     {.rightwing = 290, .rightcount = 5, .targetright = 290, .rightcountt = 5},
     {.centerx = 320.5f, .centery = 298, .rightwing = 290.6499938964844f,
      .targetcenter = 299.29998779296875f, .fatigue = 4}},
    {"left wing above, count 5",
     {.Leftwing = 290, .leftcount = 5, .targetleft = 290, .leftcountt = 5},
     {.centerx = 319.5f, .centery = 298, .Leftwing = 290.6499938964844f,
      .targetcenter = 299.29998779296875f, .fatigue = 4}},
    // Lifts of 3 and 3 add up; drifts of +0.5 and -0.5 cancel.
    {"both wings above, counts 5",
     {.Leftwing = 290, .leftcount = 5, .rightwing = 290, .rightcount = 5, .targetleft = 290,
      .targetright = 290, .leftcountt = 5, .rightcountt = 5},
     {.centerx = 320, .centery = 295, .fatigue = 9}},

    // Lift takes the raw count, drift the smoothed one.
    {"raw count 1, smoothed 0", {.rightwing = 290, .rightcount = 1, .targetright = 290},
     {.centerx = 320, .centery = 300, .rightcountt = 0.6000000238418579f}},
    {"raw count 35, smoothed 0", {.rightwing = 290, .rightcount = 35, .targetright = 290},
     {.centerx = 320, .centery = 283}},
    {"drift without lift", {.rightwing = 290, .targetright = 290, .rightcountt = 3},
     {.centerx = 320.29998779296875f, .centery = 301}},

    // Wing 301.15 against a body of 301.3 that is not yet made whole.
    {"wing test before the body is whole",
     {.rightwing = 300.5f, .rightcount = 4, .targetright = 300.5f}, {.centery = 299}},
    {"equal heights are not above",
     {.rightwing = 300.65f, .rightcount = 4, .targetright = 300.65f}, {.centery = 301}},

    // The bound of 100 comes before the lifts of 18 and 18.
    {"lower bound before the lift, from 65", liftedHard(65, 60), {.centery = 64, .fatigue = 69}},
    {"lower bound before the lift, from 100", liftedHard(100, 95), {.centery = 65}},
    {"lower bound, 98", resting(98, 103), {.centery = 100}},
    {"lower bound, 99", resting(99, 104), {.centery = 100}},
    {"lower bound, 100", resting(100, 105), {.centery = 101}},
    {"upper bound, 437", resting(437, 439), {.centery = 438, .Leftwing = 439, .rightwing = 439}},
    {"upper bound, 438", resting(438, 439), {.centery = 439, .Leftwing = 439, .rightwing = 439}},
    {"upper bound, 439", resting(439, 439), {.centery = 439, .Leftwing = 439, .rightwing = 439}},

    {"right edge", {.centerx = 574.9f, .rightwing = 290, .targetright = 290, .rightcountt = 5},
     {.centerx = 575}},
    {"left edge", {.centerx = 65.2f, .Leftwing = 290, .targetleft = 290, .leftcountt = 5},
     {.centerx = 65}},
    {"at the right edge, no drift", {.centerx = 575, .rightwing = 290, .targetright = 290},
     {.centerx = 575}},

    // The band tests the smoothed wing and moves the true one.
    {"wing band, lower side", {.Leftwing = 284, .targetcenter = 301, .targetleft = 285},
     {.centerx = 320, .centery = 301, .Leftwing = 291, .targetleft = 284.29998779296875f}},
    {"wing band, upper side", {.rightwing = 330, .targetcenter = 301, .targetright = 320},
     {.rightwing = 311, .targetright = 320.70001220703125f}},
    // Here the smoothed wings land on targetcenter + 10 rounded to float,
    // just above the unrounded bound: the band applies. Float evaluation of
    // the bound would leave the wings at 140.65 and 280.65.
    {"wing band against the unrounded bound, near 128",
     {.centery = 100, .Leftwing = 140, .rightwing = 140, .targetcenter = 118.77f,
      .targetleft = 127.37f, .targetright = 127.37f},
     {.Leftwing = 128.07000732421875f, .rightwing = 128.07000732421875f,
      .targetcenter = 118.06999969482422f, .targetleft = 128.07000732421875f}},
    {"wing band against the unrounded bound, near 256",
     {.centery = 240, .Leftwing = 280, .rightwing = 280, .targetcenter = 247.4f,
      .targetleft = 256, .targetright = 256},
     {.Leftwing = 256.70001220703125f, .rightwing = 256.70001220703125f,
      .targetcenter = 246.6999969482422f, .targetleft = 256.70001220703125f}},

    // Down by 1.0, and when that passes the true height, back up by 0.7.
    {"smoothed body from 300.5", {.targetcenter = 300.5f}, {.targetcenter = 300.79998779296875f}},
    {"smoothed body from 302", {.targetcenter = 302}, {.targetcenter = 301.29998779296875f}},
    {"smoothed body on 301", {.targetcenter = 301}, {.targetcenter = 301}},

    {"fatigue 0 stays 0", {}, {.fatigue = 0}},
    {"fatigue 1 drains to 0", {.fatigue = 1}, {.fatigue = 0}},
    {"fatigue 2 drains to 1", {.fatigue = 2}, {.fatigue = 1}},
    {"fatigue 10, sum 11 adds", {.leftcount = 6, .rightcount = 5, .fatigue = 10}, {.fatigue = 20}},
    {"fatigue 11, sum 11 does not", {.leftcount = 6, .rightcount = 5, .fatigue = 11},
     {.fatigue = 10}},
    {"fatigue 69, sum 70", {.leftcount = 35, .rightcount = 35, .fatigue = 69}, {.fatigue = 138}},
    {"fatigue 70, sum 70", {.leftcount = 35, .rightcount = 35, .fatigue = 70}, {.fatigue = 69}},
};

TEST(Updatebird, SingleUpdates) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    load(c.before);
    game::updatebird();
    expectState(c.after);
  }
}

// Right wing held above the body with count 5: it sinks 0.65 a pass and stops
// lifting in the 6th, when the body falls past it.
TEST(Updatebird, WingSinksPastTheBody) {
  struct Step {
    float centery, centerx;
    std::int32_t fatigue;
  };
  const Step kSteps[] = {{298, 320.5f, 4}, {296, 321, 8}, {294, 321.5f, 7},
                         {292, 322, 6},    {290, 322.5f, 5}, {291, 322.5f, 4}};
  load({.rightwing = 290, .rightcount = 5, .targetright = 290, .rightcountt = 5});
  int update = 0;
  for (const Step& s : kSteps) {
    SCOPED_TRACE(++update);
    game::updatebird();
    expectState({.centerx = s.centerx, .centery = s.centery, .fatigue = s.fatigue});
  }
}

}  // namespace
