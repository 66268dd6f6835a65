#include "support/x11_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xproto.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shmproto.h>
#include <X11/extensions/record.h>
#include <png.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Xlib's default error handler ends the process; a test must survive asking
// about a window that has just gone away. Requests whose failure matters
// are checked with `succeeds`.
int lastError = 0;
int recordError(::Display*, XErrorEvent* event) {
  lastError = event->error_code;
  return 0;
}

// Runs `request` and answers whether the server accepted it.
template <typename Request>
bool succeeds(::Display* dpy, Request&& request) {
  XSync(dpy, False);
  lastError = 0;
  request();
  XSync(dpy, False);
  return lastError == 0;
}

// A whole window property as raw items; nullopt when it is not set.
struct Property {
  Atom type = 0;
  int format = 0;
  std::vector<unsigned char> bytes;  // format 8
  std::vector<long> longs;           // format 32 (Xlib hands them out as longs)
};

std::optional<Property> readProperty(::Display* dpy, Window window, Atom name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int status = BadImplementation;
  const bool ok = succeeds(dpy, [&] {
    status = XGetWindowProperty(dpy, window, name, 0, 1 << 16, False, AnyPropertyType, &type,
                                &format, &count, &after, &data);
  });
  if (!ok || status != Success || type == 0) {
    if (data) XFree(data);
    return std::nullopt;
  }
  Property p;
  p.type = type;
  p.format = format;
  if (format == 8) {
    p.bytes.assign(data, data + count);
  } else if (format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    p.longs.assign(longs, longs + count);
  }
  XFree(data);
  return p;
}

template <typename Predicate>
bool waitUntil(std::chrono::milliseconds timeout, Predicate&& done) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace

struct X11Client::Impl {
  ::Display* dpy = nullptr;
  Window root = 0;
  std::map<Window, std::vector<std::string>> captions;

  // The server's traffic as the programs see it, recorded on a connection
  // of its own: the windows that each client creates, FocusIn events
  // delivered to a window's own client with the keyboard state that the
  // server sends right after each (KeymapNotify), its keyboard state
  // queries, the frames put into each window, the captions set on it and
  // the close requests sent to it. A window manager also hears of its
  // clients' focus changes; those copies are not the program's and are left
  // out. (Events sent with SendEvent are not recorded as delivered, so close
  // requests are taken from the SendEvent requests; the server hands each to
  // the window's own client.)
  struct FocusRecord {
    int focusIns = 0;
    bool queriedSinceFocusIn = false;
    long presentsSinceQuery = 0;
    bool keymapDue = false;
    // KeymapNotify's bytes after the type: bit k % 8 of byte k / 8 - 1 is
    // keycode k.
    std::optional<std::array<std::uint8_t, 31>> keysAtFocusIn;
  };
  ::Display* recordDpy = nullptr;
  XRecordContext recordContext = 0;
  bool recordStarted = false;
  int shmOpcode = -1;
  std::map<XID, FocusRecord> focusByClient;  // by the client's resource base
  std::map<Window, XID> clientOfWindow;      // the client that created the window
  std::map<Window, long> presents;
  std::map<Window, long> closeRequests;
  Atom wmName = XA_WM_NAME, netWmName = 0, wmProtocols = 0, wmDeleteWindow = 0;
  // Marks that this client puts into the recording (see catchUp).
  Atom markAtom = 0;
  Window markWindow = 0;
  // A window of this client's own that takes the focus away from the others.
  Window awayWindow = 0;
  long marksSent = 0, marksSeen = 0;

  // Focus events, client messages and the window creation, property and
  // image requests all carry their window at byte 4.
  static Window windowOf(const XRecordInterceptData* d) {
    std::uint32_t id = 0;
    if (d->data_len * 4 >= 8) std::memcpy(&id, d->data + 4, sizeof id);
    return id;
  }

  // A FocusIn that the game takes as an activation: not one of a grab (a
  // window manager's key binding), nor one that only moves the focus
  // between the window and its children or follows the pointer. Detail is
  // byte 1 of the event, mode byte 8.
  static bool countsAsActivation(const XRecordInterceptData* d) {
    if (d->data_len * 4 < 12) return false;
    const int detail = d->data[1], mode = d->data[8];
    return detail != NotifyInferior && detail != NotifyPointer && mode != NotifyGrab &&
           mode != NotifyUngrab;
  }

  static void recorded(XPointer closure, XRecordInterceptData* d) {
    auto* self = reinterpret_cast<Impl*>(closure);
    if (d->category == XRecordStartOfData) self->recordStarted = true;
    if (d->data && d->data_len > 0) {
      const int code = d->data[0];
      if (d->category == XRecordFromClient && code == X_CreateWindow) {
        self->clientOfWindow[windowOf(d)] = d->id_base;
      } else if (d->category == XRecordFromServer && (code & 0x7f) == FocusIn &&
                 self->ownsWindow(d) && countsAsActivation(d)) {
        auto& r = self->focusByClient[d->id_base];
        ++r.focusIns;
        r.queriedSinceFocusIn = false;
        r.keymapDue = true;
        r.keysAtFocusIn.reset();
      } else if (d->category == XRecordFromServer && (code & 0x7f) == KeymapNotify) {
        // The server sends one right after each FocusIn (and EnterNotify).
        auto& r = self->focusByClient[d->id_base];
        if (r.keymapDue && d->data_len * 4 >= 32) {
          r.keysAtFocusIn.emplace();
          std::memcpy(r.keysAtFocusIn->data(), d->data + 1, 31);
        }
        r.keymapDue = false;
      } else if (d->category == XRecordFromClient && code == X_SendEvent) {
        self->noteSentEvent(d);
      } else if (d->category == XRecordFromClient && code == X_QueryKeymap) {
        auto& r = self->focusByClient[d->id_base];
        r.queriedSinceFocusIn = true;
        r.presentsSinceQuery = 0;
      } else if (d->category == XRecordFromClient && code == X_ChangeProperty) {
        self->noteCaptionChange(d);
      } else if (d->category == XRecordFromClient &&
                 (code == X_PutImage || code == self->shmOpcode)) {
        const Window w = windowOf(d);
        ++self->presents[w];
        const auto client = self->clientOfWindow.find(w);
        if (client != self->clientOfWindow.end()) {
          ++self->focusByClient[client->second].presentsSinceQuery;
        }
      }
    }
    XRecordFreeData(d);
  }

  // Whether the event `d` went to the client that created its window.
  bool ownsWindow(const XRecordInterceptData* d) {
    const auto owner = clientOfWindow.find(windowOf(d));
    return owner != clientOfWindow.end() && owner->second == d->id_base;
  }

  // A SendEvent request: counted when it sends WM_DELETE_WINDOW to the
  // window's own client (no event mask), as a window manager does.
  void noteSentEvent(const XRecordInterceptData* d) {
    xSendEventReq req;
    static_assert(sizeof req == sz_xSendEventReq);
    if (d->data_len * 4 < sizeof req) return;
    std::memcpy(&req, d->data, sizeof req);
    const auto& message = req.event.u.clientMessage;
    if ((req.event.u.u.type & 0x7f) != ClientMessage || req.eventMask != NoEventMask ||
        req.event.u.u.detail != 32 || message.u.l.type != wmProtocols ||
        static_cast<Atom>(message.u.l.longs0) != wmDeleteWindow) {
      return;
    }
    ++closeRequests[req.destination];
  }

  // A ChangeProperty request that replaces WM_NAME or _NET_WM_NAME, or one
  // of this client's marks.
  void noteCaptionChange(const XRecordInterceptData* d) {
    const size_t size = d->data_len * 4;
    if (size < sizeof(xChangePropertyReq)) return;
    xChangePropertyReq req;
    static_assert(sizeof req == sz_xChangePropertyReq);
    std::memcpy(&req, d->data, sizeof req);
    if (req.property == markAtom && req.format == 32 && req.nUnits == 1 &&
        size >= sizeof req + 4) {
      std::int32_t mark = 0;
      std::memcpy(&mark, d->data + sizeof req, sizeof mark);
      marksSeen = std::max(marksSeen, static_cast<long>(mark));
      return;
    }
    if (req.mode != PropModeReplace || req.format != 8) return;
    if (req.property != wmName && req.property != netWmName) return;
    const size_t length = req.nUnits;
    if (sizeof req + length > size) return;
    const char* text = reinterpret_cast<const char*>(d->data) + sizeof req;
    noteCaption(req.window, std::string(text, length));
  }

  void startRecording(const std::string& display) {
    recordDpy = XOpenDisplay(display.c_str());
    if (!recordDpy) throw std::runtime_error("cannot open a second connection to " + display);
    netWmName = atom("_NET_WM_NAME");
    wmProtocols = atom("WM_PROTOCOLS");
    wmDeleteWindow = atom("WM_DELETE_WINDOW");
    markAtom = atom("_QB_TEST_RECORDING_MARK");
    int event, error;
    if (!XQueryExtension(dpy, "MIT-SHM", &shmOpcode, &event, &error)) shmOpcode = -1;
    XRecordRange* ranges[6];
    for (auto*& r : ranges) r = XRecordAllocRange();
    ranges[0]->core_requests = {X_QueryKeymap, X_QueryKeymap};
    ranges[0]->delivered_events = {FocusIn, KeymapNotify};  // FocusOut between
    ranges[1]->core_requests = {X_ChangeProperty, X_ChangeProperty};
    ranges[2]->core_requests = {X_PutImage, X_PutImage};
    ranges[3]->core_requests = {X_CreateWindow, X_CreateWindow};
    ranges[4]->core_requests = {X_SendEvent, X_SendEvent};
    int count = 5;
    if (shmOpcode > 0) {
      ranges[5]->ext_requests.ext_major = {static_cast<unsigned char>(shmOpcode),
                                           static_cast<unsigned char>(shmOpcode)};
      ranges[5]->ext_requests.ext_minor = {X_ShmPutImage, X_ShmPutImage};
      count = 6;
    }
    XRecordClientSpec clients = XRecordAllClients;  // those to come included
    recordContext = XRecordCreateContext(dpy, 0, &clients, 1, ranges, count);
    for (auto* r : ranges) XFree(r);
    XSync(dpy, False);
    if (!recordContext ||
        !XRecordEnableContextAsync(recordDpy, recordContext, recorded,
                                   reinterpret_cast<XPointer>(this)) ||
        !waitUntil(std::chrono::seconds(30), [&] {
          XRecordProcessReplies(recordDpy);
          return recordStarted;
        })) {
      throw std::runtime_error("cannot record the X server's traffic on " + display);
    }
  }

  void stopRecording() {
    if (recordContext) {
      XRecordDisableContext(dpy, recordContext);
      XRecordFreeContext(dpy, recordContext);
      XSync(dpy, False);
    }
    if (recordDpy) XCloseDisplay(recordDpy);
  }

  // Brings the recording up to all that the server has done so far. The
  // server hands recorded traffic on in its own time; so this puts a mark
  // into it (a property change on a window of this client's own) and reads
  // the recording until the mark comes out: whatever the server did before
  // has been seen by then.
  void catchUp() {
    if (!markWindow) {
      markWindow = XCreateWindow(dpy, root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                 CopyFromParent, 0, nullptr);
    }
    const long mark = ++marksSent;
    XChangeProperty(dpy, markWindow, markAtom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&mark), 1);
    XSync(dpy, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      XRecordProcessReplies(recordDpy);
      if (marksSeen >= mark) return;
      if (std::chrono::steady_clock::now() >= deadline) {
        throw std::runtime_error("the recording of the X server's traffic stopped");
      }
      pollfd p{ConnectionNumber(recordDpy), POLLIN, 0};
      poll(&p, 1, 10);
    }
  }

  // What the recording says of the program that owns `window`.
  FocusRecord focusOf(Window window) {
    catchUp();
    const auto client = clientOfWindow.find(window);
    if (client == clientOfWindow.end()) return {};
    return focusByClient[client->second];
  }

  static bool isDown(const std::array<std::uint8_t, 31>& keys, unsigned keycode) {
    return keycode >= 8 && (keys[keycode / 8 - 1] >> (keycode % 8) & 1) != 0;
  }

  Atom atom(const char* name) { return XInternAtom(dpy, name, False); }

  void noteCaption(Window window, const std::string& caption) {
    auto& seen = captions[window];
    if (seen.empty() || seen.back() != caption) seen.push_back(caption);
  }

  unsigned keycode(const std::string& name) {
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (code == 0) throw std::runtime_error("no key for keysym " + name);
    return code;
  }
};

X11Client::X11Client(const std::string& display) : impl_(std::make_unique<Impl>()) {
  XSetErrorHandler(recordError);
  impl_->dpy = XOpenDisplay(display.c_str());
  if (!impl_->dpy) throw std::runtime_error("cannot connect to X display " + display);
  impl_->root = DefaultRootWindow(impl_->dpy);
  int event, error, major, minor;
  if (!XTestQueryExtension(impl_->dpy, &event, &error, &major, &minor)) {
    throw std::runtime_error("the X server on " + display + " has no XTEST extension");
  }
  try {
    impl_->startRecording(display);
  } catch (...) {
    impl_->stopRecording();
    XCloseDisplay(impl_->dpy);
    throw;
  }
}

X11Client::~X11Client() {
  impl_->stopRecording();
  XCloseDisplay(impl_->dpy);
}

std::optional<XWindow> X11Client::waitForWindow(pid_t pid, std::chrono::milliseconds timeout) {
  ::Display* dpy = impl_->dpy;
  const Atom pidAtom = impl_->atom("_NET_WM_PID");
  std::optional<XWindow> found;
  // A window manager moves a window into its frame once it is shown, so the
  // search goes down the whole tree. Windows may vanish meanwhile; a query
  // that fails leaves that branch out.
  auto search = [&](auto& self, Window window) -> void {
    const auto p = readProperty(dpy, window, pidAtom);
    if (p && p->format == 32 && !p->longs.empty() && p->longs[0] == pid) {
      found = window;
      return;
    }
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!succeeds(dpy, [&] {
          XQueryTree(dpy, window, &rootReturn, &parent, &children, &count);
        })) {
      count = 0;
    }
    for (unsigned i = 0; i < count && !found; ++i) self(self, children[i]);
    if (children) XFree(children);
  };
  waitUntil(timeout, [&] {
    search(search, impl_->root);
    return found.has_value();
  });
  return found;
}

bool X11Client::waitMapped(XWindow window, std::chrono::milliseconds timeout) {
  return waitUntil(timeout, [&] {
    XWindowAttributes a;
    if (!succeeds(impl_->dpy, [&] { XGetWindowAttributes(impl_->dpy, window, &a); })) {
      return true;  // gone: no point waiting
    }
    return a.map_state == IsViewable;
  }) && exists(window);
}

bool X11Client::exists(XWindow window) {
  XWindowAttributes a;
  return succeeds(impl_->dpy, [&] { XGetWindowAttributes(impl_->dpy, window, &a); });
}

std::string X11Client::caption(XWindow window) {
  for (const Atom name : {impl_->atom("_NET_WM_NAME"), static_cast<Atom>(XA_WM_NAME)}) {
    const auto p = readProperty(impl_->dpy, window, name);
    if (p && p->format == 8) return std::string(p->bytes.begin(), p->bytes.end());
  }
  return "";
}

std::vector<std::string> X11Client::captionHistory(XWindow window) {
  impl_->catchUp();
  return impl_->captions[window];
}

Rect X11Client::clientArea(XWindow window) {
  ::Display* dpy = impl_->dpy;
  XWindowAttributes a{};
  int x = -1, y = -1;
  Window child;
  succeeds(dpy, [&] {
    XGetWindowAttributes(dpy, window, &a);
    XTranslateCoordinates(dpy, window, impl_->root, 0, 0, &x, &y, &child);
  });
  return {x, y, a.width, a.height};
}

bool X11Client::resize(XWindow window, int width, int height, std::chrono::milliseconds timeout) {
  ::Display* dpy = impl_->dpy;
  if (!succeeds(dpy, [&] {
        XResizeWindow(dpy, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
      })) {
    return false;
  }
  return waitUntil(timeout, [&] {
    const Rect area = clientArea(window);
    return area.width == width && area.height == height;
  });
}

SizeHints X11Client::sizeHints(XWindow window) {
  XSizeHints hints{};
  long supplied = 0;
  SizeHints result;
  if (!XGetWMNormalHints(impl_->dpy, window, &hints, &supplied)) return result;
  if (hints.flags & PMinSize) result.minSize = std::make_pair(hints.min_width, hints.min_height);
  if (hints.flags & PMaxSize) result.maxSize = std::make_pair(hints.max_width, hints.max_height);
  if (hints.flags & PWinGravity) result.winGravity = hints.win_gravity;
  return result;
}

std::optional<MotifHints> X11Client::motifHints(XWindow window) {
  const auto p = readProperty(impl_->dpy, window, impl_->atom("_MOTIF_WM_HINTS"));
  if (!p || p->format != 32 || p->longs.size() < 5) return std::nullopt;
  MotifHints h;
  h.flags = static_cast<unsigned long>(p->longs[0]);
  h.functions = static_cast<unsigned long>(p->longs[1]);
  h.decorations = static_cast<unsigned long>(p->longs[2]);
  h.inputMode = p->longs[3];
  h.status = static_cast<unsigned long>(p->longs[4]);
  return h;
}

std::vector<std::string> X11Client::protocols(XWindow window) {
  std::vector<std::string> names;
  Atom* atoms = nullptr;
  int count = 0;
  if (!XGetWMProtocols(impl_->dpy, window, &atoms, &count)) return names;
  for (int i = 0; i < count; ++i) {
    char* name = XGetAtomName(impl_->dpy, atoms[i]);
    if (name) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  XFree(atoms);
  return names;
}

std::vector<std::string> X11Client::allowedActions(XWindow window) {
  std::vector<std::string> names;
  const auto p = readProperty(impl_->dpy, window, impl_->atom("_NET_WM_ALLOWED_ACTIONS"));
  if (!p || p->format != 32) return names;
  for (const long atom : p->longs) {
    char* name = nullptr;
    succeeds(impl_->dpy, [&] { name = XGetAtomName(impl_->dpy, static_cast<Atom>(atom)); });
    if (name) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

bool X11Client::focus(XWindow window, std::chrono::milliseconds timeout) {
  ::Display* dpy = impl_->dpy;
  // Counted before the focus is asked for: the new window may get the focus
  // between that question and the XSetInputFocus below, which then changes
  // nothing and sends no FocusIn of its own.
  const int before = impl_->focusOf(window).focusIns;
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focused, &revert);
  // A new window has the focus already, given by SDL itself with no window
  // manager or by the window manager; then there is nothing to set, only its
  // FocusIn to see taken.
  const bool set = focused != window;
  if (set &&
      !succeeds(dpy, [&] { XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime); })) {
    throw std::runtime_error("cannot give the window the focus");
  }
  // SDL hands the focus change on to the program within the pass of the
  // query, or at the next one when the query came while the window opened;
  // a frame presented after the query shows that this pass has ended.
  return waitUntil(timeout, [&] {
    const auto r = impl_->focusOf(window);
    return r.focusIns > (set ? before : 0) && r.queriedSinceFocusIn && r.presentsSinceQuery >= 2;
  });
}

void X11Client::focusAway() {
  ::Display* dpy = impl_->dpy;
  // Not the root window: with the pointer over the game's window, the root
  // as focus would still send the keys there. Nor None: a window manager
  // then gives the focus back to the window that it last focused. A window
  // that no window manager manages (override-redirect, mapped at once), out
  // of sight, takes the keys and nobody reads them.
  if (!impl_->awayWindow) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    impl_->awayWindow = XCreateWindow(dpy, impl_->root, -10, -10, 1, 1, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(dpy, impl_->awayWindow);
  }
  if (!succeeds(dpy, [&] {
        XSetInputFocus(dpy, impl_->awayWindow, RevertToNone, CurrentTime);
      })) {
    throw std::runtime_error("cannot take the focus away");
  }
}

long X11Client::presentCount(XWindow window) {
  impl_->catchUp();
  return impl_->presents[window];
}

bool X11Client::waitForPresents(XWindow window, long frames, std::chrono::milliseconds timeout) {
  const long start = presentCount(window);
  return waitUntil(timeout, [&] { return presentCount(window) >= start + frames; });
}

std::optional<bool> X11Client::focusAndPress(XWindow window, const std::string& keysym,
                                             std::chrono::milliseconds timeout) {
  ::Display* dpy = impl_->dpy;
  const unsigned key = impl_->keycode(keysym);
  const int before = impl_->focusOf(window).focusIns;
  // `succeeds` sends both requests in the one write of its closing XSync.
  if (!succeeds(dpy, [&] {
        XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
        XTestFakeKeyEvent(dpy, key, True, CurrentTime);
      })) {
    throw std::runtime_error("cannot give the window the focus with " + keysym + " pressed");
  }
  std::optional<bool> down;
  waitUntil(timeout, [&] {
    const auto r = impl_->focusOf(window);
    if (r.focusIns > before && r.keysAtFocusIn) down = Impl::isDown(*r.keysAtFocusIn, key);
    return down.has_value();
  });
  return down;
}

std::optional<bool> X11Client::keyDownAtLastFocusIn(XWindow window, const std::string& keysym) {
  const auto keys = impl_->focusOf(window).keysAtFocusIn;
  if (!keys) return std::nullopt;
  return Impl::isDown(*keys, impl_->keycode(keysym));
}

void X11Client::pressKey(const std::string& keysym) {
  XTestFakeKeyEvent(impl_->dpy, impl_->keycode(keysym), True, CurrentTime);
  XSync(impl_->dpy, False);
}

void X11Client::releaseKey(const std::string& keysym) {
  XTestFakeKeyEvent(impl_->dpy, impl_->keycode(keysym), False, CurrentTime);
  XSync(impl_->dpy, False);
}

bool X11Client::requestClose(XWindow window) {
  const auto listed = protocols(window);
  if (std::find(listed.begin(), listed.end(), "WM_DELETE_WINDOW") == listed.end()) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = impl_->atom("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(impl_->atom("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  return succeeds(impl_->dpy,
                  [&] { XSendEvent(impl_->dpy, window, False, NoEventMask, &event); });
}

void X11Client::closeThroughWindowManager(XWindow window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = impl_->atom("_NET_CLOSE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // from a pager: the window manager obeys it as a person
  if (!succeeds(impl_->dpy, [&] {
        XSendEvent(impl_->dpy, impl_->root, False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
      })) {
    throw std::runtime_error("cannot send _NET_CLOSE_WINDOW");
  }
}

long X11Client::closeRequestCount(XWindow window) {
  impl_->catchUp();
  return impl_->closeRequests[window];
}

Image X11Client::grab(XWindow window) {
  ::Display* dpy = impl_->dpy;
  Image image;
  XWindowAttributes a{};
  XImage* x = nullptr;
  succeeds(dpy, [&] {
    if (XGetWindowAttributes(dpy, window, &a)) {
      x = XGetImage(dpy, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    }
  });
  if (!x) return image;
  // Each channel's mask gives its place and width in the pixel value.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (mask == 0) return std::uint8_t{0};
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
  };
  image.width = x->width;
  image.height = x->height;
  image.rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
  for (int row = 0; row < x->height; ++row) {
    for (int col = 0; col < x->width; ++col) {
      const unsigned long pixel = XGetPixel(x, col, row);
      image.rgb.push_back(channel(pixel, x->red_mask));
      image.rgb.push_back(channel(pixel, x->green_mask));
      image.rgb.push_back(channel(pixel, x->blue_mask));
    }
  }
  XDestroyImage(x);
  return image;
}

bool savePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) return false;
  std::error_code ec;
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(),
                                          image.width * 3, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

}  // namespace testsupport
