// The platform's key queries in this process, on a real window of a private
// X server: each query takes in every key event that the server has sent by
// the time it asks, wherever the event waits (on the connection, or already
// read into Xlib's queue by a present), though a query that finds nothing
// waiting skips SDL's event pump.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/detail.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "platform/testing.h"
#include "platform_window.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Waits are generous: the tests also run under sanitizers, many at once.
constexpr auto kWait = 60s;

class KeyQueries : public PlatformWindowTest {
 protected:
  KeyQueries() = default;
  explicit KeyQueries(const Xvfb::Options& server) : PlatformWindowTest(server) {}

  void SetUp() override {
    openWindow("key queries");
    if (HasFatalFailure()) return;
    // With no window manager SDL gives its new window the focus itself.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (SDL_GetKeyboardFocus() != window_ && std::chrono::steady_clock::now() < deadline) {
      platform::KeyHit(platform::KEY_ESCAPE);
      platform::Flip(0);
    }
    ASSERT_EQ(SDL_GetKeyboardFocus(), window_) << "the window never took the focus";
  }

  // Waits until the X connection has something to read.
  bool connectionReadable() {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kWait).count())) == 1;
  }

  // Bytes waiting on the X connection.
  int waiting() {
    int bytes = 0;
    ioctl(fd_, FIONREAD, &bytes);
    return bytes;
  }
};

// The event waits on the connection when the query comes.
TEST_F(KeyQueries, EachQueryTakesInAKeyWaitingOnTheConnection) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    x_.pressKey("z");
    ASSERT_TRUE(connectionReadable());
    EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 1);
    EXPECT_EQ(platform::KeyHit(platform::KEY_Z), 1);
    x_.releaseKey("z");
    ASSERT_TRUE(connectionReadable());
    EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 0);
  }
}

// A present waits for the server's answer, and Xlib reads the events that
// came before it into its queue: nothing is left to read on the connection,
// yet the key must count at the next query.
TEST_F(KeyQueries, EachQueryTakesInAKeyThatAPresentReadIntoXlibsQueue) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    x_.pressKey("z");
    ASSERT_TRUE(connectionReadable());
    platform::Flip(0);
    EXPECT_EQ(waiting(), 0) << "the present did not read the connection";
    EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 1);
    x_.releaseKey("z");
    ASSERT_TRUE(connectionReadable());
    platform::Flip(0);
    EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 0);
  }
}

// Focus changes, whether SDL hands the X server's own events over or not
// (SDL2 over SDL3 before 2.32.52 hands none over): without them, SDL's
// own focus events clear the table.
class KeyQueriesOnFocusChanges : public KeyQueries, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // From the window's opening on, before its first FocusIn.
    if (!GetParam()) {
      platform::testing::onDisplayOpened([] { SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE); });
    }
    KeyQueries::SetUp();
  }
  void TearDown() override {
    platform::testing::onDisplayOpened(nullptr);
    KeyQueries::TearDown();
  }
};

// A deactivation waiting on the connection clears the key table, hits
// included, at the next query: SDL hands focus changes over as it reads
// them. (SDL itself releases the keys that it holds down, but a hit not yet
// asked for stays unless the table is cleared.)
TEST_P(KeyQueriesOnFocusChanges, EachQueryTakesInAFocusChange) {
  ::Display* other = XOpenDisplay(xvfb_.display().c_str());
  ASSERT_NE(other, nullptr);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(platform::detail::currentDisplay()->window, &info));
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    x_.pressKey("z");
    ASSERT_TRUE(connectionReadable());
    EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 1);
    XSetInputFocus(other, None, RevertToNone, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(connectionReadable());
    EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 0) << "the deactivation was not taken in";
    EXPECT_EQ(platform::KeyHit(platform::KEY_Z), 0) << "the deactivation did not clear the hits";
    x_.releaseKey("z");
    XSetInputFocus(other, info.info.x11.window, RevertToNone, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(connectionReadable());
    platform::KeyHit(platform::KEY_ESCAPE);
    EXPECT_EQ(SDL_GetKeyboardFocus(), platform::detail::currentDisplay()->window);
  }
  XCloseDisplay(other);
}

// A window manager's key binding grabs the keyboard for a moment; the
// window keeps the focus in SDL's eyes, and a key held in it stays held.
TEST_P(KeyQueriesOnFocusChanges, AKeyboardGrabIsNoFocusChange) {
  ::Display* other = XOpenDisplay(xvfb_.display().c_str());
  ASSERT_NE(other, nullptr);
  SDL_Window* window = platform::detail::currentDisplay()->window;
  x_.pressKey("z");
  ASSERT_TRUE(connectionReadable());
  ASSERT_EQ(platform::KeyDown(platform::KEY_Z), 1);
  ASSERT_EQ(XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(other, False);
  ASSERT_TRUE(connectionReadable());
  EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 1) << "the grab counted as a deactivation";
  EXPECT_EQ(SDL_GetKeyboardFocus(), window);
  XUngrabKeyboard(other, CurrentTime);
  XSync(other, False);
  ASSERT_TRUE(connectionReadable());
  EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 1) << "the grab's end counted as an activation";
  EXPECT_EQ(SDL_GetKeyboardFocus(), window);
  x_.releaseKey("z");
  ASSERT_TRUE(connectionReadable());
  EXPECT_EQ(platform::KeyDown(platform::KEY_Z), 0);
  XCloseDisplay(other);
}

INSTANTIATE_TEST_SUITE_P(SDL, KeyQueriesOnFocusChanges, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "handing_server_events_over"
                                             : "handing_no_server_events_over";
                         });

// The X server's own key events, as the key table reads them, name a key
// as the keyboard's current group (layout) does: on a German and Russian
// keyboard, the key where US keyboards have Z is Y in the German group and
// Cyrillic ya, so Z by its place, in the Russian one.
class KeysInTheServersEvents : public KeyQueries {
 protected:
  KeysInTheServersEvents() : KeyQueries(Xvfb::Options{.depth = 24, .keyboardLayout = "de,ru"}) {}
};

TEST_F(KeysInTheServersEvents, FollowTheKeyboardsCurrentGroup) {
  const platform::Display& display = *platform::detail::currentDisplay();
  ::Display* x = display.xDisplay;
  ASSERT_NE(x, nullptr);
  constexpr unsigned kZPlace = 52, kEscape = 9;  // X keycodes
  for (const unsigned group : {0u, 1u}) {
    SCOPED_TRACE(::testing::Message() << "group " << group);
    ASSERT_TRUE(XkbLockGroup(x, XkbUseCoreKbd, group));
    XSync(x, False);
    const int expected = group == 0 ? 'Y' : 'Z';

    SDL_SysWMmsg message{};
    message.subsystem = SDL_SYSWM_X11;
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &message;
    XKeymapEvent& keymap = message.msg.x11.event.xkeymap;
    keymap.type = KeymapNotify;
    keymap.display = x;
    for (const unsigned keycode : {kZPlace, kEscape}) {
      keymap.key_vector[keycode / 8] |= static_cast<char>(1 << (keycode % 8));
    }
    const auto held = platform::detail::readServerEvent(event);
    EXPECT_EQ(held.kind, platform::detail::InputEvent::kKeyboardState);
    EXPECT_TRUE(held.down[static_cast<std::size_t>(expected)]);
    EXPECT_TRUE(held.down[27]) << "Escape, which has one group only";
    EXPECT_EQ(std::count(held.down.begin(), held.down.end(), true), 2);

    message.msg.x11.event = XEvent{};
    XKeyEvent& key = message.msg.x11.event.xkey;
    key.type = KeyRelease;
    key.display = x;
    key.window = display.xWindow;
    key.keycode = kZPlace;
    key.state = XkbBuildCoreState(0, group);
    const auto released = platform::detail::readServerEvent(event);
    EXPECT_EQ(released.kind, platform::detail::InputEvent::kKeyUp);
    EXPECT_EQ(released.code, expected);
  }
}

// An event already in SDL's own queue counts too.
TEST_F(KeyQueries, EachQueryTakesInAnEventInSdlsQueue) {
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.keysym.sym = SDLK_m;
  press.key.state = SDL_PRESSED;
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  EXPECT_EQ(platform::KeyDown(platform::KEY_M), 1);
}

// A query that finds nothing waiting answers without waiting for anything:
// no sleep, no wait on the X connection, however short. Any such wait is a
// voluntary context switch of the thread; reading what is there is not.
TEST_F(KeyQueries, QueriesWithNothingWaitingNeverBlock) {
  auto voluntarySwitches = [] {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
  };
  auto ask = [] {
    for (int i = 0; i < 100; ++i) {
      platform::KeyHit(platform::KEY_ESCAPE);
      platform::KeyDown(platform::KEY_Z);
      platform::KeyDown(platform::KEY_M);
    }
  };
  ask();  // whatever waited since the window opened is taken in
  ASSERT_EQ(waiting(), 0);
  const long before = voluntarySwitches();
  ask();
  EXPECT_EQ(voluntarySwitches() - before, 0) << "waits in 300 key queries";
}

}  // namespace
}  // namespace testsupport
