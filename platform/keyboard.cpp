#include "platform/keyboard.h"

#include <SDL.h>

#include "platform/detail.h"
#include "platform/testing.h"

namespace platform {
namespace {

KeyTable table;

// Activations and deactivations come from SDL's focus events until the X
// server's own FocusIn events are seen to arrive, and from the server's
// focus events from then on. The server's stand among the key events and
// each FocusIn comes with the keyboard's state at that instant
// (KeymapNotify), which tells the keys held across the activation from
// those pressed after it, however late the game asks. SDL's focus events
// carry no such state, and SDL itself forgets the held keys on
// deactivation and re-presses none but the modifiers on activation, so a
// key held all along would come back as new by its first auto-repeat.
// Not every SDL hands the server's events over, though (SDL2 over SDL3
// before 2.32.52 does not); there SDL's focus events stay in charge.
bool activationsFromServer = false;
// A FocusIn was the server's last event, so the next KeymapNotify is its.
bool keymapDue = false;

}  // namespace

namespace detail {

int virtualKey(SDL_Keycode symbol, SDL_Scancode position) {
  if (symbol >= SDLK_a && symbol <= SDLK_z) return 'A' + (symbol - SDLK_a);
  if (symbol >= SDLK_0 && symbol <= SDLK_9) return '0' + (symbol - SDLK_0);
  // A letter of another script, or one of the Latin letters beyond ASCII:
  // the letter or digit of the key's place, so that Z and M stay where they
  // are on a Russian or Greek keyboard. (ASCII punctuation keeps none, or
  // a Latin layout with punctuation where US has Z or M would gain a
  // second Z or M.)
  if (symbol > 0x7f && !(symbol & SDLK_SCANCODE_MASK)) {
    if (position >= SDL_SCANCODE_A && position <= SDL_SCANCODE_Z) {
      return 'A' + (position - SDL_SCANCODE_A);
    }
    if (position >= SDL_SCANCODE_1 && position <= SDL_SCANCODE_9) {
      return '1' + (position - SDL_SCANCODE_1);
    }
    if (position == SDL_SCANCODE_0) return '0';
    return 0;
  }
  if (symbol >= SDLK_F1 && symbol <= SDLK_F12) return 112 + (symbol - SDLK_F1);
  if (symbol >= SDLK_KP_1 && symbol <= SDLK_KP_9) return 97 + (symbol - SDLK_KP_1);
  switch (symbol) {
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

void KeyTable::endWaitForRelease(int code) {
  if (inRange(code) && ignoreUntilUp_[code]) release(code);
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

InputEvent inputEventOf(const SDL_Event& event) {
  InputEvent result;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      result.kind = event.type == SDL_KEYDOWN ? InputEvent::kKeyDown : InputEvent::kKeyUp;
      result.code = virtualKey(event.key.keysym.sym, event.key.keysym.scancode);
      result.repeat = event.key.repeat != 0;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) result.kind = InputEvent::kActivation;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) result.kind = InputEvent::kDeactivation;
      // A close request (close box, Alt+F4, the window menu's Close) is
      // noted by SDL and goes no further: only Escape ends the game.
      break;
    case SDL_SYSWMEVENT:
      return readServerEvent(event);
    default:
      break;
  }
  return result;
}

void takeInput(const InputEvent& event) {
  if (!event.fromServer) {
    switch (event.kind) {
      case InputEvent::kKeyDown:
        table.press(event.code, event.repeat);
        break;
      case InputEvent::kKeyUp:
        table.release(event.code);
        break;
      case InputEvent::kActivation:
      case InputEvent::kDeactivation:
        if (!activationsFromServer) table.clear();
        break;
      default:
        break;
    }
    return;
  }
  const bool keymapWasDue = keymapDue;
  keymapDue = false;
  switch (event.kind) {
    case InputEvent::kActivation:
      activationsFromServer = true;
      keymapDue = true;
      table.clear();
      break;
    case InputEvent::kDeactivation:
      if (activationsFromServer) table.clear();
      break;
    case InputEvent::kKeyboardState:
      // Between the FocusIn and its keyboard state come only the events
      // that SDL made up on taking the FocusIn: its re-pressed modifiers,
      // read later than the FocusIn. Those held at the FocusIn are undone;
      // those pressed since then stand.
      if (keymapWasDue) table.ignoreUntilReleased(event.down.data());
      break;
    case InputEvent::kKeyUp:
      // SDL drops the release of a key that it never saw go down, and so
      // the release of a key held across the activation: the server's own
      // ends its wait. The rest follow SDL's key events, which tell the
      // keyboard's repeats.
      table.endWaitForRelease(event.code);
      break;
    default:
      break;
  }
}

// Each event is read as SDL dispatches it, while SDL still holds what it
// points to (an X event that SDL hands over lives only as long as that),
// and in SDL's order.
int SDLCALL takeDispatchedEvent(void*, SDL_Event* event) {
  takeInput(inputEventOf(*event));
  return 0;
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
  const Uint64 now = SDL_GetTicks64();
  if (now - display->lastPump < kTimedWorkMs && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) &&
      !windowSystemMayHaveEvents(*display)) {
    return;
  }
  display->lastPump = now;
  SDL_PumpEvents();
  // Taken in already, as SDL dispatched them.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void resetKeyboard() {
  table.clear();
  activationsFromServer = false;
  keymapDue = false;
  Display* display = currentDisplay();
  if (SDL_WasInit(SDL_INIT_VIDEO) && display && display->window) {
    followServerEvents(*display);
    // Events queued before the display opened are forgotten with it.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_StopTextInput();
    SDL_AddEventWatch(takeDispatchedEvent, nullptr);
  }
}

void stopKeyboard() { SDL_DelEventWatch(takeDispatchedEvent, nullptr); }

}  // namespace detail

namespace testing {

void pressKey(int code, bool repeat) {
  detail::InputEvent event;
  event.kind = detail::InputEvent::kKeyDown;
  event.code = code;
  event.repeat = repeat;
  detail::takeInput(event);
}
void releaseKey(int code) {
  detail::InputEvent event;
  event.kind = detail::InputEvent::kKeyUp;
  event.code = code;
  detail::takeInput(event);
}
void focusChanged() { table.clear(); }

}  // namespace testing
}  // namespace platform
