#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/detail.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/testing.h"

namespace {

using platform::KeyTable;

TEST(KeyTable, HitsCountKeyDownTransitionsOnly) {
  struct Case {
    const char* name;
    void (*script)(KeyTable&);
    int hits;
    bool held;
  };
  const Case cases[] = {
      {"one press", [](KeyTable& t) { t.press(27, false); }, 1, true},
      {"press and release", [](KeyTable& t) { t.press(27, false); t.release(27); }, 1, false},
      {"held with repeats",
       [](KeyTable& t) {
         t.press(27, false);
         for (int i = 0; i < 30; ++i) t.press(27, true);
       },
       1, true},
      {"two presses",
       [](KeyTable& t) {
         t.press(27, false);
         t.release(27);
         t.press(27, false);
         t.release(27);
       },
       2, false},
      {"down reported twice without a release",
       [](KeyTable& t) {
         t.press(27, false);
         t.press(27, false);
       },
       1, true},
      {"repeat without a first press", [](KeyTable& t) { t.press(27, true); }, 0, false},
      {"release only", [](KeyTable& t) { t.release(27); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyTable table;
    c.script(table);
    EXPECT_EQ(table.down(27), c.held);
    EXPECT_EQ(table.hit(27), c.hits);
    EXPECT_EQ(table.hit(27), 0) << "asking resets the count";
    EXPECT_EQ(table.down(27), c.held) << "asking for hits leaves the held state";
  }
}

TEST(KeyTable, KeysAreIndependent) {
  KeyTable table;
  table.press(90, false);
  table.press(77, false);
  table.release(90);
  EXPECT_FALSE(table.down(90));
  EXPECT_TRUE(table.down(77));
  EXPECT_EQ(table.hit(27), 0);
  EXPECT_EQ(table.hit(90), 1);
}

TEST(KeyTable, ClearForgetsHitsAndHeldKeys) {
  KeyTable table;
  table.press(27, false);
  table.press(90, false);
  table.clear();
  EXPECT_EQ(table.hit(27), 0);
  EXPECT_FALSE(table.down(90));
  // A key pressed again after the clear counts as usual.
  table.press(90, false);
  EXPECT_TRUE(table.down(90));
}

TEST(KeyTable, KeyStillDownAtClearCountsOnlyAfterItsRelease) {
  KeyTable table;
  bool stillDown[KeyTable::kKeys] = {};
  stillDown[90] = true;
  table.clear(stillDown);
  table.press(90, false);  // the server's auto-repeat of the key still held
  table.press(90, true);
  EXPECT_FALSE(table.down(90));
  EXPECT_EQ(table.hit(90), 0);
  table.release(90);
  table.press(90, false);
  EXPECT_TRUE(table.down(90));
  EXPECT_EQ(table.hit(90), 1);
}

TEST(KeyTable, CodesOutsideTheTableAnswerZeroAndTouchNothing) {
  KeyTable table;
  for (int code : {-1, 256, 1000, -1000}) {
    SCOPED_TRACE(code);
    table.press(code, false);
    EXPECT_FALSE(table.down(code));
    EXPECT_EQ(table.hit(code), 0);
    table.release(code);
  }
  // Neighbours inside the table are untouched.
  EXPECT_EQ(table.hit(0), 0);
  EXPECT_EQ(table.hit(255), 0);
  EXPECT_EQ(platform::KeyHit(256), 0);
  EXPECT_EQ(platform::KeyDown(-1), 0);
}

// Opening a display starts the key table afresh: a key already down then
// counts only from its next key-down that is not a repeat.
class DisplayOpening : public ::testing::Test {
 protected:
  void SetUp() override { platform::testing::useOffscreenDisplays(true); }
  void TearDown() override {
    platform::EndGraphics();
    platform::testing::useOffscreenDisplays(false);
    platform::testing::focusChanged();
  }
};

TEST_F(DisplayOpening, ClearsTheKeyTable) {
  using platform::testing::pressKey;
  pressKey(platform::KEY_ESCAPE);
  pressKey(platform::KEY_Z);
  ASSERT_NE(platform::Graphics(640, 480, 0, 60, 0), nullptr);
  EXPECT_EQ(platform::KeyHit(platform::KEY_ESCAPE), 0);
  EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 0);
  pressKey(platform::KEY_Z, true);  // the held key's auto-repeat
  EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 0);
  pressKey(platform::KEY_Z);
  EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 1);
  EXPECT_EQ(platform::KeyHit(platform::KEY_Z), 1);
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, bool repeat, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event windowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}

// The table behind KeyHit and KeyDown, fed with the window's events.
class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override { platform::testing::focusChanged(); }
  void TearDown() override { platform::testing::focusChanged(); }
  static void send(const SDL_Event& e) { platform::detail::handleEvent(e); }
};

TEST_F(WindowKeys, KeysMapToVirtualKeyCodes) {
  struct Case {
    SDL_Keycode sym;
    int code;
  };
  const Case cases[] = {{SDLK_ESCAPE, 27}, {SDLK_z, 90}, {SDLK_m, 77}, {SDLK_a, 65},
                        {SDLK_0, 48},      {SDLK_9, 57}, {SDLK_SPACE, 32}, {SDLK_RETURN, 13},
                        {SDLK_LEFT, 37},   {SDLK_F1, 112}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    send(keyEvent(SDL_KEYDOWN, c.sym, false));
    EXPECT_EQ(platform::KeyDown(c.code), 1);
    EXPECT_EQ(platform::KeyHit(c.code), 1);
    send(keyEvent(SDL_KEYUP, c.sym, false));
    EXPECT_EQ(platform::KeyDown(c.code), 0);
  }
}

TEST_F(WindowKeys, RepeatsChangeNothingAndAltCounts) {
  send(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, false, KMOD_LALT));
  for (int i = 0; i < 10; ++i) send(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true, KMOD_LALT));
  EXPECT_EQ(platform::KeyHit(27), 1);
  EXPECT_EQ(platform::KeyDown(27), 1);
}

TEST_F(WindowKeys, FocusLossAndGainClearHitsAndHeldKeys) {
  for (Uint8 which : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SCOPED_TRACE(static_cast<int>(which));
    send(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, false));
    send(keyEvent(SDL_KEYDOWN, SDLK_z, false));
    send(windowEvent(which));
    EXPECT_EQ(platform::KeyHit(27), 0);
    EXPECT_EQ(platform::KeyDown(90), 0);
    // Repeats of a key that stayed down do not bring it back.
    send(keyEvent(SDL_KEYDOWN, SDLK_z, true));
    EXPECT_EQ(platform::KeyDown(90), 0);
    send(keyEvent(SDL_KEYUP, SDLK_z, false));
    send(keyEvent(SDL_KEYUP, SDLK_ESCAPE, false));
  }
}

TEST_F(WindowKeys, CloseRequestChangesNothing) {
  send(keyEvent(SDL_KEYDOWN, SDLK_z, false));
  send(windowEvent(SDL_WINDOWEVENT_CLOSE));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  send(quit);
  EXPECT_EQ(platform::KeyDown(90), 1);
  EXPECT_EQ(platform::KeyHit(27), 0);
}

}  // namespace
