#include "platform/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

// snprintf's "%#.9g" takes longer than the rest of a frame's text, so the
// same text is built from std::to_chars's "%.8e" form, which rounds as
// printf does: the nine significant digits and the exponent X decide
// everything. "%g" takes the "%f" form, with 8 - X decimals, for X from -4
// to 8, and both forms round at the ninth significant digit.
std::string numberText(float value) {
  double wide = value;
  // "%#.9g" keeps the sign of a negative zero; a zero is written unsigned.
  if (wide == 0) wide = 0;
  char buffer[32];
  char* const last = buffer + sizeof buffer;
  const auto [end, error] = std::isfinite(wide)
                                ? std::to_chars(buffer, last, wide, std::chars_format::scientific, 8)
                                : std::to_chars_result{buffer, std::errc::value_too_large};
  if (error != std::errc{}) {
    std::snprintf(buffer, sizeof buffer, "%#.9g", wide);
    return buffer;
  }
  // buffer: [-]d.dddddddde(+|-)XX
  const char* p = buffer;
  std::string text;
  if (*p == '-') text += *p++;
  char digits[9];
  digits[0] = p[0];
  std::memcpy(digits + 1, p + 2, 8);
  int exponent = 0;
  std::from_chars(p + 11 + (p[11] == '+'), end, exponent);
  if (exponent < -4 || exponent > 8) return std::string(buffer, end);
  if (exponent >= 0) {
    text.append(digits, static_cast<std::size_t>(exponent) + 1);
    text += '.';
    text.append(digits + exponent + 1, static_cast<std::size_t>(8 - exponent));
  } else {
    text += "0.";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text.append(digits, 9);
  }
  return text;
}

}  // namespace platform
