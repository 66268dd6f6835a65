// What SDL has no call for on X11: window-manager hints, the server's own
// events about the keyboard and a cheap look for waiting events. Kept apart:
// the X11 headers define names (None, Status, KeyPress) that clash with
// other code.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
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

// The SDL key of an X keysym (its unshifted one), for the keys that have a
// virtual-key code outside the keypad. The modifiers matter most: SDL
// presses those itself when the window gains the focus with one held.
SDL_Keycode sdlKey(KeySym sym) {
  if (sym >= 0x20 && sym <= 0x7e) return std::tolower(static_cast<int>(sym));
  if (sym >= XK_F1 && sym <= XK_F12) return SDLK_F1 + static_cast<int>(sym - XK_F1);
  switch (sym) {
    case XK_Escape: return SDLK_ESCAPE;
    case XK_Return: return SDLK_RETURN;
    case XK_Tab: return SDLK_TAB;
    case XK_BackSpace: return SDLK_BACKSPACE;
    case XK_Left: return SDLK_LEFT;
    case XK_Up: return SDLK_UP;
    case XK_Right: return SDLK_RIGHT;
    case XK_Down: return SDLK_DOWN;
    case XK_Prior: return SDLK_PAGEUP;
    case XK_Next: return SDLK_PAGEDOWN;
    case XK_Home: return SDLK_HOME;
    case XK_End: return SDLK_END;
    case XK_Insert: return SDLK_INSERT;
    case XK_Delete: return SDLK_DELETE;
    case XK_Pause: return SDLK_PAUSE;
    case XK_Caps_Lock: return SDLK_CAPSLOCK;
    case XK_Num_Lock: return SDLK_NUMLOCKCLEAR;
    case XK_Scroll_Lock: return SDLK_SCROLLLOCK;
    case XK_Shift_L: return SDLK_LSHIFT;
    case XK_Shift_R: return SDLK_RSHIFT;
    case XK_Control_L: return SDLK_LCTRL;
    case XK_Control_R: return SDLK_RCTRL;
    case XK_Alt_L: return SDLK_LALT;
    case XK_Alt_R: return SDLK_RALT;
    default: return SDLK_UNKNOWN;
  }
}

}  // namespace

bool followServerEvents(SDL_Window* window) {
  ::Display* x = nullptr;
  Window w = 0;
  if (!x11Window(window, x, w)) return false;
  // SDL selects KeymapStateMask itself; the key table depends on it.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, w, &attributes) && !(attributes.your_event_mask & KeymapStateMask)) {
    XSelectInput(x, w, attributes.your_event_mask | KeymapStateMask);
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

ServerEvent readServerEvent(const SDL_Event& event) {
  ServerEvent result;
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return result;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  switch (x.type) {
    case FocusIn:
    case FocusOut: {
      // Left out as SDL leaves them out.
      const bool grab = x.xfocus.mode == NotifyGrab || x.xfocus.mode == NotifyUngrab;
      const bool within = x.xfocus.detail == NotifyInferior || x.xfocus.detail == NotifyPointer;
      if (grab || within) break;
      result.kind = x.type == FocusIn ? ServerEvent::kFocusIn : ServerEvent::kFocusOut;
      break;
    }
    case KeymapNotify:
      result.kind = ServerEvent::kKeymap;
      // The server sends keycodes 8 to 255 only; Xlib leaves the bits of 0
      // to 7, which no key has, as it found them.
      for (int keycode = 8; keycode < 256; ++keycode) {
        if ((x.xkeymap.key_vector[keycode / 8] & (1 << (keycode % 8))) == 0) continue;
        const KeySym sym =
            XkbKeycodeToKeysym(x.xkeymap.display, static_cast<KeyCode>(keycode), 0, 0);
        const int code = virtualKey(sdlKey(sym));
        if (code > 0) result.down[code] = true;
      }
      break;
    default:
      break;
  }
  return result;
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

void anchorClientArea(SDL_Window* window) {
  ::Display* x = nullptr;
  Window w = 0;
  if (!x11Window(window, x, w)) return;
  // Read back and extended, not replaced: SDL has put the size limits and
  // the position in these hints, and its own later updates read them back
  // the same way, so the gravity stays.
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  if (!XGetWMNormalHints(x, w, hints, &supplied)) hints->flags = 0;
  hints->flags |= PWinGravity;
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(x, w, hints);
  XFree(hints);
  XFlush(x);
}

void restoreClientAreaAfterShow(SDL_Window* window, int x, int y) {
  // sdl2-compat loads SDL 3 beside itself.
  void* sdl3 = dlopen("libSDL3.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (!sdl3) return;
  dlclose(sdl3);
  ::Display* display = nullptr;
  Window w = 0;
  if (!x11Window(window, display, w)) return;
  XMoveWindow(display, w, x, y);
  XFlush(display);
}

}  // namespace platform::detail
