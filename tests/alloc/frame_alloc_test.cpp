// A frame allocates nothing: every operator new of this program is counted,
// and passes of the frame loop on an offscreen display make none once the
// first has run. A program of its own, as it replaces the global operator
// new and delete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "game/game.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "support/frame.h"

namespace {

long allocations = 0;

void* allocate(std::size_t size) {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  ++allocations;
  const auto alignment = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t align) {
  if (void* p = allocateAligned(size, align)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAlignedOrThrow(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAlignedOrThrow(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace testsupport {
namespace {

using FrameAllocations = OffscreenFrame;

// Passes as the frame loop runs them, with the wing keys held for a while
// and let go, so that the frames show every row: counts and heights
// changing, the flap messages, the fatigue bar rising and draining, and the
// smoothed counts coming to rest in exponent notation.
TEST_F(FrameAllocations, PassesOfTheFrameLoopAllocateNothing) {
  constexpr int kPasses = 300;
  long perPass[kPasses + 1] = {};
  // The scripted clock's list of sleeps is the test's, not the frame's.
  clock.sleeps.reserve(kPasses + 1);
  for (int pass = 0; pass <= kPasses; ++pass) {
    if (pass == 1) {
      platform::testing::pressKey(platform::KEY_Z);
      platform::testing::pressKey(platform::KEY_M);
    }
    if (pass == 200) {
      platform::testing::releaseKey(platform::KEY_Z);
      platform::testing::releaseKey(platform::KEY_M);
    }
    const long before = allocations;
    ASSERT_EQ(platform::KeyHit(platform::KEY_ESCAPE), 0);
    game::drawScreen();
    game::getInput();
    game::updatebird();
    perPass[pass] = allocations - before;
  }
  // The first pass may size what later ones reuse.
  long total = 0;
  int first = 0;
  for (int pass = 1; pass <= kPasses; ++pass) {
    total += perPass[pass];
    if (first == 0 && perPass[pass] != 0) first = pass;
  }
  EXPECT_EQ(total, 0) << "first in pass " << first << ", which made " << perPass[first];
  platform::testing::focusChanged();  // no key left held for what follows
}

}  // namespace
}  // namespace testsupport
