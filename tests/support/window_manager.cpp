#include "support/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <stdexcept>

#include "support/game_process.h"
#include "support/private_dir.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Generous, as for the X server: the tests also run many at once under
// sanitizers.
constexpr auto kStartTimeout = 60s;

// Whether a window manager has taken over `dpy`'s screen: some client
// redirects the root's children (their map and configure requests go to
// it), and the root names the window manager's check window. Openbox sets
// the second after the first.
bool managed(::Display* dpy) {
  const Window root = DefaultRootWindow(dpy);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, root, &a) || !(a.all_event_masks & SubstructureRedirectMask)) {
    return false;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  const bool announced = XGetWindowProperty(dpy, root, check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &count, &after, &data) == Success &&
                         type == XA_WINDOW && format == 32 && count == 1;
  if (data) XFree(data);
  return announced;
}

}  // namespace

WindowManager::WindowManager(const std::string& display)
    : home_(std::make_unique<PrivateDir>("quillombird-wm-")) {
  SpawnOptions options;
  options.argv = {"openbox", "--sm-disable"};
  // Settings come from the system's folders (XDG_CONFIG_DIRS) once the
  // user's own are out of reach; openbox writes its log under the cache.
  options.env = {{"DISPLAY", display},
                 {"XDG_CONFIG_HOME", home_->path() + "/config"},
                 {"XDG_CACHE_HOME", home_->path() + "/cache"},
                 {"XDG_DATA_HOME", home_->path() + "/data"}};
  options.keepStdout = true;
  process_ = std::make_unique<ChildProcess>(options);

  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) throw std::runtime_error("cannot connect to X display " + display);
  try {
    awaitReady(*process_, "openbox", kStartTimeout, [&] { return managed(dpy); });
  } catch (...) {
    XCloseDisplay(dpy);
    throw;
  }
  XCloseDisplay(dpy);
}

WindowManager::~WindowManager() {
  if (process_) process_->stop();
}

}  // namespace testsupport
