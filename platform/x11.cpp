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
#include <cstring>

#include "platform/detail.h"

namespace platform::detail {

namespace {

// The SDL key of an X keysym (its unshifted one): characters and the keys
// that have a virtual-key code outside the keypad. The modifiers matter
// most among the others: SDL presses those itself when the window gains the
// focus with one held.
SDL_Keycode sdlKey(KeySym sym) {
  if (sym >= 0x20 && sym <= 0x7e) return std::tolower(static_cast<int>(sym));
  // Latin-1 keysyms are their characters' code points, and the Unicode
  // ones are those plus 0x1000000.
  if (sym >= 0xa0 && sym <= 0xff) return static_cast<SDL_Keycode>(sym);
  if (sym >= 0x1000100 && sym <= 0x110ffff) return static_cast<SDL_Keycode>(sym - 0x1000000);
  // The older blocks (Latin 2 to 4 and 9, Kana, Arabic, Cyrillic, Greek,
  // Hebrew, Thai, Korean, ...) are all characters outside ASCII, which is
  // all that the key table asks of them; Xlib has no public table of their
  // code points, so they stand as U+FFFD, the replacement character.
  if (sym >= 0x100 && sym <= 0x20ff) return 0xfffd;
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

// The place of a key, by its name in the server's keyboard description
// ("AB01" is the first key of the bottom letter row), as SDL's scancodes
// name places: the letter and digit keys only.
SDL_Scancode positionOfKeyName(const char (&name)[XkbKeyNameLength]) {
  struct Row {
    const char* prefix;
    const char* keys;  // from the row's first key on, as a US keyboard has them
  };
  static constexpr Row kRows[] = {
      {"AE", "1234567890"}, {"AD", "QWERTYUIOP"}, {"AC", "ASDFGHJKL"}, {"AB", "ZXCVBNM"}};
  if (!std::isdigit(static_cast<unsigned char>(name[2])) ||
      !std::isdigit(static_cast<unsigned char>(name[3]))) {
    return SDL_SCANCODE_UNKNOWN;
  }
  const std::size_t index = static_cast<std::size_t>((name[2] - '0') * 10 + (name[3] - '0'));
  for (const Row& row : kRows) {
    if (name[0] != row.prefix[0] || name[1] != row.prefix[1]) continue;
    if (index < 1 || index > std::strlen(row.keys)) return SDL_SCANCODE_UNKNOWN;
    const char key = row.keys[index - 1];
    if (key >= 'A' && key <= 'Z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - 'A'));
    if (key == '0') return SDL_SCANCODE_0;
    return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - '1'));
  }
  return SDL_SCANCODE_UNKNOWN;
}

// The virtual-key code of an X keycode in keyboard group `group`.
int virtualKeyOf(::Display* x, unsigned keycode, unsigned group) {
  const Display* display = currentDisplay();
  if (keycode > 255) return 0;
  // Xlib's own reading of the keyboard, with a group that the key may not
  // have brought back within its groups as the server does.
  unsigned unusedMods = 0;
  KeySym sym = NoSymbol;
  if (!XkbLookupKeySym(x, static_cast<KeyCode>(keycode), XkbBuildCoreState(0, group), &unusedMods,
                       &sym)) {
    sym = NoSymbol;
  }
  return virtualKey(sdlKey(sym),
                    display ? display->keyPositions[keycode] : SDL_SCANCODE_UNKNOWN);
}

}  // namespace

void attachToX11(Display& display) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!display.window || !SDL_GetWindowWMInfo(display.window, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  ::Display* x = info.info.x11.display;
  const bool sameConnection = display.xDisplay == x;
  display.xDisplay = x;
  display.xWindow = info.info.x11.window;
  if (sameConnection) return;  // the key places are known already
  display.keyPositions.fill(SDL_SCANCODE_UNKNOWN);
  XkbDescPtr keyboard = XkbGetMap(x, 0, XkbUseCoreKbd);
  if (!keyboard) return;
  if (XkbGetNames(x, XkbKeyNamesMask, keyboard) == Success && keyboard->names &&
      keyboard->names->keys) {
    for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code; ++keycode) {
      display.keyPositions[static_cast<std::size_t>(keycode)] =
          positionOfKeyName(keyboard->names->keys[keycode].name);
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
}

void followServerEvents(const Display& display) {
  ::Display* x = display.xDisplay;
  if (!x) return;
  // SDL selects KeymapStateMask itself; the key table depends on it.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, display.xWindow, &attributes) &&
      !(attributes.your_event_mask & KeymapStateMask)) {
    XSelectInput(x, display.xWindow, attributes.your_event_mask | KeymapStateMask);
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

InputEvent readServerEvent(const SDL_Event& event) {
  InputEvent result;
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return result;
  }
  result.fromServer = true;
  const Display* display = currentDisplay();
  const XEvent& x = event.syswm.msg->msg.x11.event;
  // A window gone with an earlier display may still have events on their way.
  const bool forTheWindow = display && x.xany.window == display->xWindow;
  switch (x.type) {
    case FocusIn:
    case FocusOut: {
      // Left out as SDL leaves them out.
      const bool grab = x.xfocus.mode == NotifyGrab || x.xfocus.mode == NotifyUngrab;
      const bool within = x.xfocus.detail == NotifyInferior || x.xfocus.detail == NotifyPointer;
      if (!forTheWindow || grab || within) break;
      result.kind = x.type == FocusIn ? InputEvent::kActivation : InputEvent::kDeactivation;
      break;
    }
    case KeyPress:
    case KeyRelease:
      if (!forTheWindow) break;
      result.kind = x.type == KeyPress ? InputEvent::kKeyDown : InputEvent::kKeyUp;
      result.code = virtualKeyOf(x.xkey.display, x.xkey.keycode, XkbGroupForCoreState(x.xkey.state));
      break;
    case KeymapNotify: {
      result.kind = InputEvent::kKeyboardState;
      XkbStateRec state{};
      const unsigned group =
          XkbGetState(x.xkeymap.display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
      // The server sends keycodes 8 to 255 only; Xlib leaves the bits of 0
      // to 7, which no key has, as it found them.
      for (unsigned keycode = 8; keycode < 256; ++keycode) {
        if ((x.xkeymap.key_vector[keycode / 8] & (1 << (keycode % 8))) == 0) continue;
        const int code = virtualKeyOf(x.xkeymap.display, keycode, group);
        if (code > 0) result.down[static_cast<std::size_t>(code)] = true;
      }
      break;
    }
    default:
      break;
  }
  return result;
}

bool windowSystemMayHaveEvents(Display& display) {
  ::Display* x = display.xDisplay;
  if (!x) return true;
  if (XEventsQueued(x, QueuedAlready) > 0) return true;
  // XCB may hold events that it read for Xlib while a request waited (for
  // its reply, or for room to be written) and that Xlib has not taken yet.
  // That takes requests: after any, Xlib is asked to read, which takes in
  // what XCB holds and what waits on the connection (two reads, though).
  // With no request since then, a look at the connection is enough.
  const unsigned long next = XNextRequest(x);
  if (next != display.requestAtLook) {
    display.requestAtLook = next;
    return XEventsQueued(x, QueuedAfterReading) > 0;
  }
  pollfd connection{ConnectionNumber(x), POLLIN, 0};
  return poll(&connection, 1, 0) != 0;
}

void restrictWindowButtons(const Display& display) {
  ::Display* x = display.xDisplay;
  const Window w = display.xWindow;
  if (!x) return;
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

void anchorClientArea(const Display& display) {
  ::Display* x = display.xDisplay;
  const Window w = display.xWindow;
  if (!x) return;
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

void restoreClientAreaAfterShow(const Display& display, int x, int y) {
  // sdl2-compat loads SDL 3 beside itself.
  void* sdl3 = dlopen("libSDL3.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (!sdl3) return;
  dlclose(sdl3);
  if (!display.xDisplay) return;
  XMoveWindow(display.xDisplay, display.xWindow, x, y);
  XFlush(display.xDisplay);
}

}  // namespace platform::detail
