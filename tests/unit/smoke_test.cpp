/*
 * Checks that the flight state's centerx reads 320 when this test runs.
 */
#include <gtest/gtest.h>
#include "game/state.h"
// Exact float equality is fine here, because 320 is exactly representable as a float.
TEST(Smoke, StartValues) { EXPECT_EQ(game::centerx, 320.0f); }
