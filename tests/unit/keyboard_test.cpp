#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <initializer_list>
#include <variant>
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

using platform::detail::ServerEvent;

// One event of the X server as the key table gets it from readServerEvent.
ServerEvent serverEvent(ServerEvent::Kind kind, std::initializer_list<int> down = {}) {
  ServerEvent e;
  e.kind = kind;
  for (int code : down) e.down[code] = true;
  return e;
}
const ServerEvent kFocusOut = serverEvent(ServerEvent::kFocusOut);
const ServerEvent kFocusIn = serverEvent(ServerEvent::kFocusIn);
const ServerEvent kNoKeyDown = serverEvent(ServerEvent::kKeymap);
// An event that means nothing to the table (EnterNotify, a grab's FocusIn).
const ServerEvent kOtherEvent = serverEvent(ServerEvent::kOther);

// The table as on X11: the server's own events among SDL's, in the order in
// which SDL queues them (SDL queues a raw event before what it makes of it).
class ServerActivations : public WindowKeys {
 protected:
  using Step = std::variant<SDL_Event, ServerEvent>;
  void SetUp() override {
    WindowKeys::SetUp();
    platform::detail::takeActivationsFromServer(true);
  }
  void TearDown() override {
    platform::detail::takeActivationsFromServer(false);
    WindowKeys::TearDown();
  }
  static void run(const std::vector<Step>& script) {
    for (const Step& step : script) {
      if (const auto* e = std::get_if<SDL_Event>(&step)) {
        send(*e);
      } else {
        platform::detail::handleServerEvent(std::get<ServerEvent>(step));
      }
    }
  }
};

TEST_F(ServerActivations, TheServersFocusInIsTheBoundaryForKeysHeldAtActivation) {
  constexpr int kShift = 160;
  const SDL_Event zDown = keyEvent(SDL_KEYDOWN, SDLK_z, false);
  const SDL_Event zRepeat = keyEvent(SDL_KEYDOWN, SDLK_z, true);
  const SDL_Event zUp = keyEvent(SDL_KEYUP, SDLK_z, false);
  const SDL_Event shiftDown = keyEvent(SDL_KEYDOWN, SDLK_LSHIFT, false);
  const SDL_Event shiftRepeat = keyEvent(SDL_KEYDOWN, SDLK_LSHIFT, true);
  const SDL_Event gained = windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  const SDL_Event lost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  struct Case {
    const char* name;
    std::vector<Step> script;
    int code;
    bool held;
    int hits;
  };
  const Case cases[] = {
      {"a press just after the activation counts",
       {kFocusOut, lost, kFocusIn, gained, kNoKeyDown, zDown}, 90, true, 1},
      {"a key held across the activation waits for a new press",
       // SDL forgets Z at the deactivation, so the server's next auto-repeat
       // comes as a first press.
       {zDown, kFocusOut, zUp, lost, kFocusIn, gained, serverEvent(ServerEvent::kKeymap, {90}),
        zDown, zRepeat},
       90, false, 0},
      {"... and counts once pressed anew",
       {zDown, kFocusOut, zUp, lost, kFocusIn, gained, serverEvent(ServerEvent::kKeymap, {90}),
        zDown, zRepeat, zUp, zDown},
       90, true, 1},
      {"SDL's focus events, however late, clear nothing",
       {kFocusOut, kFocusIn, kNoKeyDown, zDown, lost, gained}, 90, true, 1},
      {"a deactivation clears", {zDown, kFocusOut}, 90, false, 0},
      {"an activation clears", {zDown, kFocusIn, kNoKeyDown}, 90, false, 0},
      {"the keyboard state sent on entering the window changes nothing",
       {zDown, kOtherEvent, serverEvent(ServerEvent::kKeymap, {90})}, 90, true, 1},
      // SDL re-presses a modifier that it finds down as it takes the
      // FocusIn, before the FocusIn's keyboard state; the real press comes
      // later, as a repeat.
      {"a modifier held across the activation: SDL's re-press is undone",
       {kFocusIn, gained, shiftDown, serverEvent(ServerEvent::kKeymap, {kShift}), shiftRepeat},
       kShift, false, 0},
      {"a modifier pressed just after the activation: SDL's early press stands",
       {kFocusIn, gained, shiftDown, kNoKeyDown, shiftRepeat}, kShift, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::focusChanged();
    run(c.script);
    EXPECT_EQ(platform::KeyDown(c.code), c.held ? 1 : 0);
    EXPECT_EQ(platform::KeyHit(c.code), c.hits);
  }
}

// The server's FocusIn and FocusOut events that mark an activation or a
// deactivation: those that SDL also takes as the window gaining or losing
// the keyboard.
TEST(ServerEvents, FocusChangesCountAsSDLCountsThem) {
  struct Case {
    int type, mode, detail;
    ServerEvent::Kind kind;
  };
  const Case cases[] = {
      {FocusIn, NotifyNormal, NotifyNonlinear, ServerEvent::kFocusIn},
      {FocusOut, NotifyNormal, NotifyNonlinear, ServerEvent::kFocusOut},
      {FocusIn, NotifyWhileGrabbed, NotifyAncestor, ServerEvent::kFocusIn},
      {FocusOut, NotifyNormal, NotifyVirtual, ServerEvent::kFocusOut},
      // A window manager's key binding grabs the keyboard for a moment.
      {FocusOut, NotifyGrab, NotifyNonlinear, ServerEvent::kOther},
      {FocusIn, NotifyUngrab, NotifyNonlinear, ServerEvent::kOther},
      // The focus moving between the window and its children, or keys
      // following the pointer.
      {FocusOut, NotifyNormal, NotifyInferior, ServerEvent::kOther},
      {FocusIn, NotifyNormal, NotifyPointer, ServerEvent::kOther},
      {KeyPress, 0, 0, ServerEvent::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " mode " << c.mode << " detail "
                                      << c.detail);
    SDL_SysWMmsg msg{};
    msg.subsystem = SDL_SYSWM_X11;
    msg.msg.x11.event.xfocus.type = c.type;
    msg.msg.x11.event.xfocus.mode = c.mode;
    msg.msg.x11.event.xfocus.detail = c.detail;
    SDL_Event e{};
    e.type = SDL_SYSWMEVENT;
    e.syswm.msg = &msg;
    EXPECT_EQ(platform::detail::readServerEvent(e).kind, c.kind);
  }
  EXPECT_EQ(platform::detail::readServerEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)).kind,
            ServerEvent::kOther)
      << "not an event of the server";
}

}  // namespace
