// Window-manager hints that SDL has no call for. Kept apart: the X11 headers
// define names (None, Status, KeyPress) that clash with other code.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/detail.h"

namespace platform::detail {

void restrictWindowButtons(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* x = info.info.x11.display;
  const Window w = info.info.x11.window;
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
