#include "platform/text.h"

#include <cstdio>

namespace platform {

std::string numberText(float value) {
  double wide = value;
  // "%#.9g" keeps the sign of a negative zero; a zero is written unsigned.
  if (wide == 0) wide = 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%#.9g", wide);
  return buffer;
}

}  // namespace platform
