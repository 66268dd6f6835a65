// What SDL has no call for on X11: window-manager hints, the server's own
// view of the keyboard and a cheap look for waiting events. Kept apart: the X11 headers define names (None,
// Status, KeyPress) that clash with other code.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>

#include <cctype>

#include "platform/detail.h"

namespace platform::detail {

namespace {

// The X connection and window behind an SDL window, when it is on X11.
bool x11Window(SDL_Window* window, ::Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

// The SDL key of an X keysym, for the keys that have a virtual-key code.
SDL_Keycode sdlKey(KeySym sym) {
  if (sym >= 0x20 && sym <= 0x7e) return std::tolower(static_cast<int>(sym));
  switch (sym) {
    case XK_Escape: return SDLK_ESCAPE;
    case XK_Return: return SDLK_RETURN;
    case XK_Tab: return SDLK_TAB;
    case XK_BackSpace: return SDLK_BACKSPACE;
    case XK_Left: return SDLK_LEFT;
    case XK_Up: return SDLK_UP;
    case XK_Right: return SDLK_RIGHT;
    case XK_Down: return SDLK_DOWN;
    default: return SDLK_UNKNOWN;
  }
}

}  // namespace

bool keysHeldNow(SDL_Window* window, bool* down) {
  ::Display* x = nullptr;
  Window w = 0;
  if (!x11Window(window, x, w)) return false;
  char keys[32];
  XQueryKeymap(x, keys);
  for (int keycode = 8; keycode < 256; ++keycode) {
    if ((keys[keycode / 8] & (1 << (keycode % 8))) == 0) continue;
    const KeySym sym = XkbKeycodeToKeysym(x, static_cast<KeyCode>(keycode), 0, 0);
    const int code = virtualKey(sdlKey(sym));
    if (code > 0) down[code] = true;
  }
  return true;
}

bool windowSystemMayHaveEvents(SDL_Window* window) {
  ::Display* x = nullptr;
  Window w = 0;
  if (!x11Window(window, x, w)) return true;
  if (XEventsQueued(x, QueuedAlready) > 0) return true;
  // XCB may hold events that it read for Xlib while a request waited (for
  // its reply, or for room to be written) and that Xlib has not taken yet.
  // That takes requests: after any, Xlib is asked to read, which takes in
  // what XCB holds and what waits on the connection (two reads, though).
  // With no request since then, a look at the connection is enough.
  static ::Display* lookedAt = nullptr;
  static unsigned long requestAtLook = 0;
  const unsigned long next = XNextRequest(x);
  if (x != lookedAt || next != requestAtLook) {
    lookedAt = x;
    requestAtLook = next;
    return XEventsQueued(x, QueuedAfterReading) > 0;
  }
  pollfd connection{ConnectionNumber(x), POLLIN, 0};
  return poll(&connection, 1, 0) != 0;
}

void restrictWindowButtons(SDL_Window* window) {
  ::Display* x = nullptr;
  Window w = 0;
  if (!x11Window(window, x, w)) return;
  // flags, functions, decorations, input mode, status
  constexpr unsigned long kFunctions = 1, kDecorations = 2;
  constexpr unsigned long kFuncMove = 4, kFuncClose = 32;
  constexpr unsigned long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;
  long hints[5] = {static_cast<long>(kFunctions | kDecorations),
                   static_cast<long>(kFuncMove | kFuncClose),
                   static_cast<long>(kDecorBorder | kDecorTitle | kDecorMenu), 0, 0};
  const Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
  XChangeProperty(x, w, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(x);
}

}  // namespace platform::detail
