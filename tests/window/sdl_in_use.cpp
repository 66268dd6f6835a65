// When the window tests run on another build of SDL than the one they were
// built with (the sdl2compat.* runs), the SDL that this process runs on:
// the library that QB_REQUIRED_LIBRARY names must be loaded here, or every
// test fails. QB_SKIP_REASON, set when that SDL could not be had, skips
// every test and says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "support/game_process.h"

namespace testsupport {
namespace {

class SdlInUse : public ::testing::Environment {
 public:
  void SetUp() override {
    if (const char* why = std::getenv("QB_SKIP_REASON"); why && *why) GTEST_SKIP() << why;
    if (const auto library = requiredLibrary()) {
      ASSERT_TRUE(mapsLibrary(getpid(), *library))
          << "the tests run without " << *library << ", on another SDL than the one to test";
    }
  }
};

[[maybe_unused]] ::testing::Environment* const kSdlInUse =
    ::testing::AddGlobalTestEnvironment(new SdlInUse);

}  // namespace
}  // namespace testsupport
