// The number text: "%#.9g" of a single-precision value widened to double.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/text.h"

namespace {

struct NumberCase {
  float value;
  const char* text;
};

TEST(NumberText, WritesNineSignificantDigitsWithPointAndTrailingZeros) {
  const NumberCase cases[] = {
      {320.0f, "320.000000"},
      {480.0f, "480.000000"},
      {439.0f, "439.000000"},
      {0.0f, "0.00000000"},
      {1.0f, "1.00000000"},
      {35.0f, "35.0000000"},
      {9.0f, "9.00000000"},
      {10.0f, "10.0000000"},
      {0.60000002384185791015625f, "0.600000024"},
      {1.2000000476837158203125f, "1.20000005"},
      {479.29998779296875f, "479.299988"},
      {320.239990234375f, "320.239990"},
      {24.0000095367431640625f, "24.0000095"},
      {-0.59999954700469970703125f, "-0.599999547"},
      {-7.8000049591064453125f, "-7.80000496"},
      // Exponent notation only below 0.0001 in magnitude.
      {0.000000476837158203125f, "4.76837158e-07"},
      {-0.000000476837158203125f, "-4.76837158e-07"},
      {0.0001f, "9.99999975e-05"},
      {0.000244140625f, "0.000244140625"},  // 2 to the -12: twelve decimals
      {0.001f, "0.00100000005"},
      {123456792.0f, "123456792."},
      {1e9f, "1.00000000e+09"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::numberText(c.value), c.text);
  }
}

// "%#.9g" writes minus zero as "-0.00000000"; the number text drops that
// sign, so both zeros read the same.
TEST(NumberText, ZeroHasNoSign) {
  const float minusZero = std::copysign(0.0f, -1.0f);
  ASSERT_TRUE(std::signbit(minusZero));
  EXPECT_EQ(platform::numberText(minusZero), "0.00000000");
  EXPECT_EQ(platform::numberText(0.0f), "0.00000000");
}

}  // namespace
