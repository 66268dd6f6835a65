// The record of key queries that tests keep to see which keys the game asks
// for, and in which order.
#include <vector>

#include "platform/detail.h"
#include "platform/testing.h"

namespace platform {
namespace {

bool recording = false;
std::vector<int> recorded;

}  // namespace

namespace detail {

void noteKeyQuery(int key) {
  if (recording) recorded.push_back(key);
}

}  // namespace detail

namespace testing {

void recordKeyQueries(bool on) {
  recording = on;
  recorded.clear();
}

const std::vector<int>& keyQueries() { return recorded; }

}  // namespace testing
}  // namespace platform
