// Text services of the platform.
#pragma once

#include <string>

namespace platform {

// The text of a single-precision number, as "%#.9g" writes its value
// widened to double: nine significant digits, the decimal point and trailing
// zeros kept, exponent notation below 0.0001 in magnitude. 320 gives
// "320.000000", 0 gives "0.00000000" (never with a minus sign).
std::string numberText(float value);

}  // namespace platform
