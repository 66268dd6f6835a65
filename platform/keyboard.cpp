#include "platform/keyboard.h"

#include <SDL.h>

#include "platform/detail.h"
#include "platform/testing.h"

namespace platform {
namespace {

KeyTable table;

// On X11 the activations come from the X server's own FocusIn and FocusOut
// events, as they stand among the key events: the server follows each
// FocusIn with the keyboard's state at that instant (KeymapNotify), which
// tells the keys held across the activation from those pressed after it,
// however late the game asks. SDL's own focus events carry no such state,
// and SDL itself forgets the held keys on deactivation and re-presses none
// but the modifiers on activation, so a key held all along would come back
// as new by its first auto-repeat.
bool activationsFromServer = false;
// A FocusIn was the server's last event, so the next KeymapNotify is its.
bool keymapDue = false;

}  // namespace

namespace detail {

// Letters follow the key's label in the current layout.
int virtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_LSHIFT: return 160;
    case SDLK_RSHIFT: return 161;
    case SDLK_LCTRL: return 162;
    case SDLK_RCTRL: return 163;
    case SDLK_LALT: return 164;
    case SDLK_RALT: return 165;
    default: return 0;
  }
}

}  // namespace detail

void KeyTable::press(int code, bool repeat) {
  if (!inRange(code) || repeat || ignoreUntilUp_[code] || held_[code]) return;
  held_[code] = true;
  ++hits_[code];
}

void KeyTable::release(int code) {
  if (!inRange(code)) return;
  held_[code] = false;
  ignoreUntilUp_[code] = false;
}

void KeyTable::clear() {
  for (int code = 0; code < kKeys; ++code) {
    held_[code] = false;
    hits_[code] = 0;
    ignoreUntilUp_[code] = false;
  }
}

void KeyTable::ignoreUntilReleased(const bool* down) {
  for (int code = 0; code < kKeys; ++code) {
    if (!down[code]) continue;
    held_[code] = false;
    hits_[code] = 0;
    ignoreUntilUp_[code] = true;
  }
}

int KeyTable::hit(int code) {
  if (!inRange(code)) return 0;
  const int n = hits_[code];
  hits_[code] = 0;
  return n;
}

bool KeyTable::down(int code) const { return inRange(code) && held_[code]; }

int KeyHit(int key) {
  detail::noteKeyQuery(key);
  if (key < 0 || key >= KeyTable::kKeys) return 0;
  detail::pumpEvents();
  return table.hit(key);
}

int KeyDown(int key) {
  detail::noteKeyQuery(key);
  if (key < 0 || key >= KeyTable::kKeys) return 0;
  detail::pumpEvents();
  return table.down(key) ? 1 : 0;
}

namespace detail {

void handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      table.press(virtualKey(event.key.keysym.sym), event.key.repeat != 0);
      break;
    case SDL_KEYUP:
      table.release(virtualKey(event.key.keysym.sym));
      break;
    case SDL_WINDOWEVENT:
      if (!activationsFromServer && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                     event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)) {
        table.clear();
      }
      // A close request (close box, Alt+F4, the window menu's Close) is
      // noted by SDL and goes no further: only Escape ends the game.
      break;
    case SDL_SYSWMEVENT:
      handleServerEvent(readServerEvent(event));
      break;
    default:
      break;
  }
}

void handleServerEvent(const ServerEvent& event) {
  if (!activationsFromServer) return;
  switch (event.kind) {
    case ServerEvent::kFocusOut:
    case ServerEvent::kFocusIn:
      table.clear();
      break;
    case ServerEvent::kKeymap:
      // Between the FocusIn and its keyboard state come only the events
      // that SDL made up on taking the FocusIn: its re-pressed modifiers,
      // read later than the FocusIn. Those held at the FocusIn are undone;
      // those pressed since then stand.
      if (keymapDue) table.ignoreUntilReleased(event.down.data());
      break;
    case ServerEvent::kOther:
      break;
  }
  keymapDue = event.kind == ServerEvent::kFocusIn;
}

void takeActivationsFromServer(bool on) {
  activationsFromServer = on;
  keymapDue = false;
}

// SDL's pump costs about as much as a frame's drawing: it reads the X
// connection several times over even when nothing waits, and every key
// query would run it, three times a pass. So a query skips it when it is
// known to find nothing: SDL's own queue is empty and no event waits in the
// window system. SDL hands focus changes over as it reads them (it holds them back only after
// a display mode change, which this program never makes); its one timed
// work in the pump, the screen saver's reset every 30 s, still gets a pump
// at least once a second.
void pumpEvents() {
  Display* display = currentDisplay();
  if (!display || !display->window) return;
  constexpr Uint64 kTimedWorkMs = 1000;
  static Uint64 lastPump = 0;
  const Uint64 now = SDL_GetTicks64();
  if (now - lastPump < kTimedWorkMs && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) &&
      !windowSystemMayHaveEvents(display->window)) {
    return;
  }
  lastPump = now;
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handleEvent(event);
  }
}

void resetKeyboard() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    Display* display = currentDisplay();
    takeActivationsFromServer(followServerEvents(display ? display->window : nullptr));
    // Key events queued before the display opened are forgotten with it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    SDL_StopTextInput();
  }
  table.clear();
}

}  // namespace detail

namespace testing {

void pressKey(int code, bool repeat) { table.press(code, repeat); }
void releaseKey(int code) { table.release(code); }
void focusChanged() { table.clear(); }

}  // namespace testing
}  // namespace platform
