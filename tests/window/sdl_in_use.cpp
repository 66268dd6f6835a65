// When the window tests run on another build of SDL than the one they were
// built with (the sdl2compat.* runs), the SDL that this process runs on:
// the library that QB_REQUIRED_LIBRARY names must be loaded here, or the
// run fails before any test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "support/game_process.h"

namespace testsupport {
namespace {

class SdlInUse : public ::testing::Environment {
 public:
  void SetUp() override {
    // A failure here would leave the tests reported as skipped or passed:
    // the run ends instead.
    if (const auto library = requiredLibrary(); library && !mapsLibrary(getpid(), *library)) {
      std::cerr << "the tests run without " << *library << ", on another SDL than the one to test\n";
      std::exit(1);
    }
  }
};

[[maybe_unused]] ::testing::Environment* const kSdlInUse =
    ::testing::AddGlobalTestEnvironment(new SdlInUse);

}  // namespace
}  // namespace testsupport
