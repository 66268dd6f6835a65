#include "platform/text.h"

#include <cstdio>

namespace platform {

std::string numberText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%#.9g", static_cast<double>(value));
  return buffer;
}

}  // namespace platform
