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

bool hasProperty(::Display* dpy, Window window, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 1, False,
                                        AnyPropertyType, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  return status == Success && type != 0;
}

// Whether a window manager runs its event loop on `dpy`'s screen. Some
// client must redirect the root's children (their map and configure
// requests go to it) and the root must name the window manager's check
// window; but openbox does both while it still starts, and can then lose a
// window's map request, leaving the window unmapped for good. So `probe`, a
// window that is never shown, asks for its frame extents
// (_NET_REQUEST_FRAME_EXTENTS) until the window manager has answered.
bool running(::Display* dpy, Window probe) {
  const Window root = DefaultRootWindow(dpy);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, root, &a) || !(a.all_event_masks & SubstructureRedirectMask) ||
      !hasProperty(dpy, root, "_NET_SUPPORTING_WM_CHECK")) {
    return false;
  }
  if (hasProperty(dpy, probe, "_NET_FRAME_EXTENTS")) return true;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = probe;
  event.xclient.message_type = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
  event.xclient.format = 32;
  XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(dpy);
  return false;
}

}  // namespace

WindowManager::WindowManager(const std::string& display)
    : display_(display), home_(std::make_unique<PrivateDir>("quillombird-wm-")) {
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
  catchUp();
}

void WindowManager::catchUp() {
  ::Display* dpy = XOpenDisplay(display_.c_str());
  if (!dpy) throw std::runtime_error("cannot connect to X display " + display_);
  const Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  try {
    awaitReady(*process_, "openbox", kStartTimeout, [&] { return running(dpy, probe); });
  } catch (...) {
    XCloseDisplay(dpy);
    throw;
  }
  // Closing the connection destroys the probe.
  XCloseDisplay(dpy);
}

WindowManager::~WindowManager() {
  if (process_) process_->stop();
}

}  // namespace testsupport
