// The number text: "%#.9g" of a single-precision value widened to double.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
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

// The text is built without snprintf; it must match "%#.9g" for every
// value. Ties (a value exactly halfway between two nine-digit texts) are
// among the heights that the game shows.
TEST(NumberText, MatchesPrintfAcrossTheFloats) {
  auto printf9 = [](float value) {
    double wide = value;
    if (wide == 0) wide = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%#.9g", wide);
    return std::string(buffer);
  };
  int differing = 0;
  auto check = [&](float value) {
    if (platform::numberText(value) != printf9(value) && ++differing <= 5) {
      ADD_FAILURE() << std::hexfloat << value << ": " << platform::numberText(value) << " against "
                    << printf9(value);
    }
  };
  for (const float value : {428.1953125f, 428.1953135f, 0.5f, 2.5f, 99999999.5f, 999999999.0f,
                            999999936.0f, 9.99999995f, 0.0001f, 0.00009999999f,
                            std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
    check(value);
    check(-value);
  }
  // Every 4093rd bit pattern: all exponents, both signs, subnormals, NaNs.
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4093) {
    check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  // Every float of the heights' range from 420 to 440, ties included.
  for (float value = 420.0f; value <= 440.0f; value = std::nextafter(value, 1000.0f)) check(value);
  EXPECT_EQ(differing, 0);
}
