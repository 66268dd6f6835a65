#include <gtest/gtest.h>

#include <SDL.h>

#include <initializer_list>
#include <vector>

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
  table.press(90, false);
  table.press(77, false);
  bool stillDown[KeyTable::kKeys] = {};
  stillDown[90] = true;
  table.ignoreUntilReleased(stillDown);
  EXPECT_FALSE(table.down(90));
  EXPECT_EQ(table.hit(90), 0) << "a press before is forgotten";
  EXPECT_TRUE(table.down(77)) << "keys not listed stand";
  table.press(90, false);  // the server's auto-repeat of the key still held
  table.press(90, true);
  EXPECT_FALSE(table.down(90));
  EXPECT_EQ(table.hit(90), 0);
  table.release(90);
  table.press(90, false);
  EXPECT_TRUE(table.down(90));
  EXPECT_EQ(table.hit(90), 1);
  table.ignoreUntilReleased(stillDown);
  table.clear();  // released unseen, then a new clear
  table.press(90, false);
  EXPECT_EQ(table.hit(90), 1) << "a clear ends the wait for a release";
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

using platform::detail::InputEvent;

// The table behind KeyHit and KeyDown, fed with the window's events as SDL
// makes them; on their own, as where SDL hands over none of the X server's.
class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override { platform::detail::resetKeyboard(); }
  void TearDown() override { platform::detail::resetKeyboard(); }
  static void send(const SDL_Event& e) {
    platform::detail::takeInput(platform::detail::inputEventOf(e));
  }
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

// The key table's events that the X server sends, as readServerEvent makes them.
InputEvent serverEvent(InputEvent::Kind kind, int code = 0) {
  InputEvent e;
  e.kind = kind;
  e.fromServer = true;
  e.code = code;
  return e;
}
InputEvent keysDownAtFocusIn(std::initializer_list<int> down) {
  InputEvent e = serverEvent(InputEvent::kKeyboardState);
  for (int code : down) e.down[static_cast<std::size_t>(code)] = true;
  return e;
}
const InputEvent kFocusOut = serverEvent(InputEvent::kDeactivation);
const InputEvent kFocusIn = serverEvent(InputEvent::kActivation);
const InputEvent kNoKeyDown = keysDownAtFocusIn({});
// An event that means nothing to the table (EnterNotify, a grab's FocusIn).
const InputEvent kOtherEvent = serverEvent(InputEvent::kOther);

InputEvent sdl(const SDL_Event& e) { return platform::detail::inputEventOf(e); }

// The table as on X11: the server's own events among SDL's, in the order in
// which SDL dispatches them (SDL hands a raw event over before what it
// makes of it). The window has had its first activation from the server.
class ServerActivations : public WindowKeys {
 protected:
  static void run(const std::vector<InputEvent>& script) {
    platform::detail::resetKeyboard();
    platform::detail::takeInput(kFocusIn);
    platform::detail::takeInput(kNoKeyDown);
    for (const InputEvent& event : script) platform::detail::takeInput(event);
  }
};

TEST_F(ServerActivations, TheServersFocusInIsTheBoundaryForKeysHeldAtActivation) {
  constexpr int kShift = 160;
  const InputEvent zDown = sdl(keyEvent(SDL_KEYDOWN, SDLK_z, false));
  const InputEvent zRepeat = sdl(keyEvent(SDL_KEYDOWN, SDLK_z, true));
  const InputEvent zUp = sdl(keyEvent(SDL_KEYUP, SDLK_z, false));
  const InputEvent zDownAtServer = serverEvent(InputEvent::kKeyDown, 90);
  const InputEvent zUpAtServer = serverEvent(InputEvent::kKeyUp, 90);
  const InputEvent shiftDown = sdl(keyEvent(SDL_KEYDOWN, SDLK_LSHIFT, false));
  const InputEvent shiftRepeat = sdl(keyEvent(SDL_KEYDOWN, SDLK_LSHIFT, true));
  const InputEvent gained = sdl(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  const InputEvent lost = sdl(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  struct Case {
    const char* name;
    std::vector<InputEvent> script;
    int code;
    bool held;
    int hits;
  };
  const Case cases[] = {
      {"a press just after the activation counts",
       {kFocusOut, lost, kFocusIn, gained, kNoKeyDown, zDownAtServer, zDown}, 90, true, 1},
      {"a key held across the activation waits for a new press",
       // SDL forgets Z at the deactivation, so the server's next auto-repeat
       // comes as a first press.
       {zDown, kFocusOut, zUp, lost, kFocusIn, gained, keysDownAtFocusIn({90}), zDownAtServer,
        zDown, zDownAtServer, zRepeat},
       90, false, 0},
      {"... and counts once pressed anew",
       {zDown, kFocusOut, zUp, lost, kFocusIn, gained, keysDownAtFocusIn({90}), zDownAtServer,
        zDown, zUpAtServer, zUp, zDownAtServer, zDown},
       90, true, 1},
      // SDL drops the release of a key that it never saw go down.
      {"... also when it comes up before its first auto-repeat",
       {zDown, kFocusOut, zUp, lost, kFocusIn, gained, keysDownAtFocusIn({90}), zUpAtServer,
        zDownAtServer, zDown},
       90, true, 1},
      {"the server's key events leave a key that SDL took in to SDL's",
       // As a server without detectable auto-repeat sends a repeat.
       {zDownAtServer, zDown, zUpAtServer, zDownAtServer, zRepeat}, 90, true, 1},
      {"SDL's focus events, however late, clear nothing",
       {kFocusOut, kFocusIn, kNoKeyDown, zDown, lost, gained}, 90, true, 1},
      {"a deactivation clears", {zDown, kFocusOut}, 90, false, 0},
      {"an activation clears", {zDown, kFocusIn, kNoKeyDown}, 90, false, 0},
      {"the keyboard state sent on entering the window changes nothing",
       {zDown, kOtherEvent, keysDownAtFocusIn({90})}, 90, true, 1},
      // SDL re-presses a modifier that it finds down as it takes the
      // FocusIn, before the FocusIn's keyboard state; the real press comes
      // later, as a repeat.
      {"a modifier held across the activation: SDL's re-press is undone",
       {kFocusIn, gained, shiftDown, keysDownAtFocusIn({kShift}), shiftRepeat}, kShift, false, 0},
      {"a modifier pressed just after the activation: SDL's early press stands",
       {kFocusIn, gained, shiftDown, kNoKeyDown, shiftRepeat}, kShift, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.script);
    EXPECT_EQ(platform::KeyDown(c.code), c.held ? 1 : 0);
    EXPECT_EQ(platform::KeyHit(c.code), c.hits);
  }
}

// Until the server's FocusIn is seen, SDL's focus events are the
// activations: an SDL that hands over none of the server's events, or a
// window whose first FocusIn has not come yet.
TEST_F(WindowKeys, SDLsFocusEventsClearUntilTheServersFirstFocusIn) {
  const InputEvent zDown = sdl(keyEvent(SDL_KEYDOWN, SDLK_z, false));
  const InputEvent lost = sdl(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  for (const auto& script : {std::vector<InputEvent>{zDown, lost},
                             std::vector<InputEvent>{kFocusOut, zDown, lost}}) {
    platform::detail::resetKeyboard();
    for (const InputEvent& event : script) platform::detail::takeInput(event);
    EXPECT_EQ(platform::KeyDown(90), 0);
    EXPECT_EQ(platform::KeyHit(90), 0);
  }
  platform::detail::takeInput(kFocusIn);
  platform::detail::takeInput(zDown);
  platform::detail::takeInput(lost);
  EXPECT_EQ(platform::KeyDown(90), 1) << "the server's focus events are in charge from then on";
  platform::detail::resetKeyboard();
  platform::detail::takeInput(zDown);
  platform::detail::takeInput(lost);
  EXPECT_EQ(platform::KeyDown(90), 0) << "a new display starts with SDL's in charge again";
}

// The table's code for a key, from the symbol that the layout gives it and
// its place on the keyboard.
TEST(VirtualKeys, FollowTheLayoutsLatinLetterOrDigitElseTheKeysPlace) {
  struct Case {
    const char* name;
    SDL_Keycode symbol;
    SDL_Scancode position;
    int code;
  };
  const Case cases[] = {
      {"US Z", SDLK_z, SDL_SCANCODE_Z, 90},
      {"US M", SDLK_m, SDL_SCANCODE_M, 77},
      {"AZERTY Z, where US has W", SDLK_z, SDL_SCANCODE_W, 90},
      {"AZERTY M, where US has ;", SDLK_m, SDL_SCANCODE_SEMICOLON, 77},
      {"Dvorak Z, where US has /", SDLK_z, SDL_SCANCODE_SLASH, 90},
      {"a digit", SDLK_7, SDL_SCANCODE_7, 55},
      {"Russian ya, where US has Z", 0x44f, SDL_SCANCODE_Z, 90},
      {"Russian soft sign, where US has M", 0x44c, SDL_SCANCODE_M, 77},
      {"Ukrainian i, where US has S", 0x456, SDL_SCANCODE_S, 83},
      {"Greek zeta, where US has Z", 0x3b6, SDL_SCANCODE_Z, 90},
      {"Greek mu, where US has M", 0x3bc, SDL_SCANCODE_M, 77},
      {"Hebrew zayin, where US has Z", 0x5d6, SDL_SCANCODE_Z, 90},
      {"Hebrew tsadi, where US has M", 0x5e6, SDL_SCANCODE_M, 77},
      {"a letter outside ASCII on a digit key (AZERTY's e acute)", 0xe9, SDL_SCANCODE_2, 50},
      {"a letter outside ASCII where US has punctuation (Russian zhe)", 0x436,
       SDL_SCANCODE_SEMICOLON, 0},
      {"a character outside ASCII of unknown code point (the server's older keysyms)", 0xfffd,
       SDL_SCANCODE_Z, 90},
      {"ASCII punctuation where US has Z (Dvorak's ;)", SDLK_SEMICOLON, SDL_SCANCODE_Z, 0},
      {"ASCII punctuation where US has M (AZERTY's ,)", SDLK_COMMA, SDL_SCANCODE_M, 0},
      {"ASCII punctuation on a digit key (AZERTY's &)", SDLK_AMPERSAND, SDL_SCANCODE_1, 0},
      {"no symbol where US has Z", SDLK_UNKNOWN, SDL_SCANCODE_Z, 0},
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {"Backspace where US has Caps Lock (Colemak)", SDLK_BACKSPACE, SDL_SCANCODE_CAPSLOCK, 8},
      {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 160},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
      {"a special key where US has Z", SDLK_LCTRL, SDL_SCANCODE_Z, 162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::detail::virtualKey(c.symbol, c.position), c.code);
  }
}

}  // namespace
