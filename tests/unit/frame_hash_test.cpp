// The whole frame, pass by pass: two scripted flights run through the frame
// loop's own steps on an offscreen display with a scripted clock, and every
// presented frame's pixels are hashed and compared with a recorded list.
// Any change to what a frame shows, however small, fails here; the probes of
// the other drawing tests say which rule broke.
//
// The list is tests/unit/frame_hashes.txt, recorded from the program as it
// was when the test was written. When a change is meant to alter what the
// frames show, check the new frames by other means first, then record the
// list again and commit it with the change:
//
//   QB_RECORD_FRAME_HASHES=1 build/tests/unit_tests --gtest_filter='FrameHashes.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "support/fake_clock.h"
#include "support/frame.h"
#include "support/flight_fixture.h"

namespace {

const std::string kHashFile = std::string(QB_UNIT_DATA_DIR) + "/frame_hashes.txt";
bool savedDifference = false;

// FNV-1a over the frame's size and the red, green and blue of every pixel,
// row by row: depends only on what the frame shows, not on how the surface
// stores it.
std::uint64_t frameHash() {
  int width = 0, height = 0;
  const std::vector<std::uint8_t> rgb = platform::testing::readFrame(width, height);
  std::uint64_t h = 14695981039346656037ull;
  auto add = [&h](std::uint8_t byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  for (const int size : {width, height}) {
    add(static_cast<std::uint8_t>(size));
    add(static_cast<std::uint8_t>(size >> 8));
  }
  for (const std::uint8_t byte : rgb) add(byte);
  return h;
}

std::string hex(std::uint64_t value) {
  std::ostringstream out;
  out << std::hex << std::setw(16) << std::setfill('0') << value;
  return out.str();
}

// One stretch of passes with the wing keys held or not.
struct Phase {
  int passes;
  bool z, m;
};

// What a script is there to show, checked on the flight state each frame is
// drawn from, so that an edit of a script cannot quietly lose it.
struct Seen {
  std::int32_t mostFatigue = 0;
  float lowestBody = 1e9f;  // smallest drawn body height: the highest climb
  float leftmost = 1e9f;
  bool flapMessages = false;
  bool negativeCount = false;
  bool exponentCount = false;  // a smoothed count below 0.0001 but not 0
};

void note(Seen& seen) {
  using namespace game;
  seen.mostFatigue = std::max(seen.mostFatigue, fatigue);
  seen.lowestBody = std::min(seen.lowestBody, targetcenter);
  seen.leftmost = std::min(seen.leftmost, centerx);
  seen.flapMessages = seen.flapMessages || (Leftwing < centery && rightwing < centery);
  for (const float count : {leftcountt, rightcountt}) {
    seen.negativeCount = seen.negativeCount || count < 0;
    seen.exponentCount = seen.exponentCount || (count != 0 && std::fabs(count) < 1e-4f);
  }
}

struct Flight {
  const char* name;
  void (*start)();  // the flight state before the first pass
  std::vector<Phase> phases;
};

// From the start values: the first frames at the bottom edge, one key alone
// to its cap and released (smoothed counts that end below zero, one in
// exponent notation), both keys raising the wings through the fatigue
// saw-tooth to 138 with both flap messages showing, one key let go and
// pressed again, and short breaks that let the bird climb.
const Flight kFromTheFloor{
    "floor",
    [] {},
    {{3, false, false},
     {60, true, false},
     {50, false, false},
     {20, false, true},
     {40, false, false},
     {15, true, false},
     {120, true, true},
     {10, false, true},
     {30, true, true},
     {8, false, false},
     {40, true, true},
     {6, false, false},
     {40, true, true},
     {6, false, false},
     {40, true, true},
     {30, false, false}}};

// High up near the left edge: the bird flies over the statistics and the
// fatigue bar, is cut by the window's left edge and top, drifts against the
// left bound and back.
const Flight kTopLeft{"top-left",
                      [] {
                        using namespace game;
                        centerx = 90;
                        centery = targetcenter = 130;
                        Leftwing = rightwing = targetleft = targetright = 125;
                      },
                      {{20, true, true},
                       {25, true, false},
                       {10, true, true},
                       {5, false, false},
                       {30, true, true},
                       {20, false, true},
                       {30, true, true},
                       {40, false, false}}};

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// Runs `flight` through the frame loop's steps and adds to `frames` one line
// per presented frame: the flight's name, the pass and the hash. The first
// frame that differs from its line in `recorded` is saved for a person to
// look at.
void fly(const Flight& flight, Seen& seen, const std::vector<std::string>& recorded,
         std::vector<std::string>& frames) {
  testsupport::resetFlightState();
  flight.start();
  platform::testing::focusChanged();
  // A new display for each flight: the drawing state starts afresh.
  EXPECT_NE(platform::Graphics(640, 480, 0, 60, 0), nullptr);
  int pass = 0;
  for (const Phase& phase : flight.phases) {
    for (int i = 0; i < phase.passes; ++i, ++pass) {
      EXPECT_EQ(platform::KeyHit(platform::KEY_ESCAPE), 0);
      note(seen);
      const int presents = platform::testing::presentCount();
      game::drawScreen();
      EXPECT_EQ(platform::testing::presentCount(), presents + 1);
      const std::size_t index = frames.size();
      frames.push_back(std::string(flight.name) + " " + std::to_string(pass) + " " +
                       hex(frameHash()));
      if (index < recorded.size() && frames[index] != recorded[index] && !savedDifference) {
        savedDifference = true;
        std::filesystem::create_directories(QB_ARTIFACT_DIR);
        const std::string path = std::string(QB_ARTIFACT_DIR) + "/FrameHashes.first-difference.bmp";
        platform::testing::saveFrame(path);
        std::cerr << "first differing frame (" << frames[index] << ") saved as " << path << "\n";
      }
      phase.z ? platform::testing::pressKey(platform::KEY_Z)
              : platform::testing::releaseKey(platform::KEY_Z);
      phase.m ? platform::testing::pressKey(platform::KEY_M)
              : platform::testing::releaseKey(platform::KEY_M);
      game::getInput();
      game::updatebird();
    }
  }
  platform::testing::focusChanged();
}

class FrameHashes : public testsupport::OffscreenFrame {
 protected:
  void TearDown() override {
    platform::testing::useRendererOnly(false);
    OffscreenFrame::TearDown();
  }

  // Flies both scripts and compares every frame with the recording, or
  // records them when QB_RECORD_FRAME_HASHES is set.
  void flyAndCompare() {
    testsupport::ClockScope scope(clock);
    const char* record = std::getenv("QB_RECORD_FRAME_HASHES");
    const bool recording = record && *record;
    const std::vector<std::string> recorded =
        recording ? std::vector<std::string>{} : readLines(kHashFile);
    Seen floor, topLeft;
    std::vector<std::string> frames;
    fly(kFromTheFloor, floor, recorded, frames);
    fly(kTopLeft, topLeft, recorded, frames);

    EXPECT_EQ(floor.mostFatigue, 138);
    EXPECT_TRUE(floor.flapMessages);
    EXPECT_TRUE(floor.negativeCount);
    EXPECT_TRUE(floor.exponentCount);
    EXPECT_LT(topLeft.lowestBody, 80.0f);
    EXPECT_EQ(topLeft.leftmost, 65.0f);

    if (recording) {
      std::ofstream out(kHashFile);
      out << "# Frame hashes of FrameHashes.EveryFrameOfTwoScriptedFlightsIsAsRecorded:\n"
          << "# flight, pass, FNV-1a of the frame's pixels. See frame_hash_test.cpp.\n";
      for (const std::string& line : frames) out << line << "\n";
      ASSERT_TRUE(out.good()) << "cannot write " << kHashFile;
      GTEST_SKIP() << "recorded " << frames.size() << " frame hashes in " << kHashFile;
    }

    ASSERT_FALSE(recorded.empty()) << "no recorded hashes in " << kHashFile;
    ASSERT_EQ(frames.size(), recorded.size()) << "the scripts no longer match the recording";
    int differing = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i] != recorded[i] && ++differing <= 5) {
        ADD_FAILURE() << "frame differs: " << frames[i] << ", recorded " << recorded[i];
      }
    }
    EXPECT_EQ(differing, 0) << "frames that differ from the recording";
  }

  testsupport::FakeClock clock{1000};
};

TEST_F(FrameHashes, EveryFrameOfTwoScriptedFlightsIsAsRecorded) { flyAndCompare(); }

// Pixels that cannot be written straight into the surface go through SDL's
// renderer; drawn that way, every frame must come out the same.
TEST_F(FrameHashes, EveryFrameIsTheSameDrawnThroughTheRenderer) {
  if (std::getenv("QB_RECORD_FRAME_HASHES")) GTEST_SKIP() << "recording";
  platform::testing::useRendererOnly(true);
  flyAndCompare();
}

}  // namespace
