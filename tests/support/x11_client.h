// An X client that looks at the game's window from outside, as a window
// manager or a person would: finds it, reads its caption, geometry and
// window-manager hints, types keys into it through the X server (XTEST),
// asks it to close, and grabs its pixels.
//
// Xlib's headers stay out of this header: their macros (None, Status, Bool,
// KeyPress) clash with other code.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

using XWindow = unsigned long;  // an X window id

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ")";
}

// WM_NORMAL_HINTS: a field is present only when the window set it.
struct SizeHints {
  std::optional<std::pair<int, int>> minSize;
  std::optional<std::pair<int, int>> maxSize;
  std::optional<int> winGravity;  // X's gravity numbers: 10 is StaticGravity

  static constexpr int kStaticGravity = 10;
};

// _MOTIF_WM_HINTS, the five fields as set.
struct MotifHints {
  unsigned long flags = 0, functions = 0, decorations = 0;
  long inputMode = 0;
  unsigned long status = 0;

  static constexpr unsigned long kFunctionsFlag = 1, kDecorationsFlag = 2;
  static constexpr unsigned long kFuncAll = 1, kFuncResize = 2, kFuncMove = 4,
                                 kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
  static constexpr unsigned long kDecorAll = 1, kDecorMinimize = 32, kDecorMaximize = 64;
};

// Pixels as 8-bit R, G, B triples, row by row from the top.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

// Writes `image` as a PNG file, creating the folder if needed. False on failure.
bool savePng(const Image& image, const std::string& path);

class X11Client {
 public:
  // Connects to `display` (":N"). Throws std::runtime_error if it cannot.
  // From then on records the server's traffic that tells how programs take
  // the focus, present frames and set captions.
  explicit X11Client(const std::string& display);
  ~X11Client();
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;

  // Waits for a window that names `pid` as its owner (_NET_WM_PID), at the
  // top level or inside a window manager's frame. nullopt on timeout.
  std::optional<XWindow> waitForWindow(pid_t pid, std::chrono::milliseconds timeout);
  // Waits until `window` is mapped and viewable. False on timeout or when
  // the window is gone.
  bool waitMapped(XWindow window, std::chrono::milliseconds timeout);
  bool exists(XWindow window);

  // The caption a window manager shows: _NET_WM_NAME, else WM_NAME.
  std::string caption(XWindow window);
  // Every caption set on `window` (WM_NAME, _NET_WM_NAME) since this client
  // connected, oldest first, repeats collapsed.
  std::vector<std::string> captionHistory(XWindow window);

  // The client area in root-window coordinates.
  Rect clientArea(XWindow window);
  // Resizes `window` from outside, as a window manager may, and waits until
  // the server reports the new size. False when it never does.
  bool resize(XWindow window, int width, int height,
              std::chrono::milliseconds timeout = std::chrono::seconds(30));
  SizeHints sizeHints(XWindow window);
  std::optional<MotifHints> motifHints(XWindow window);
  // The atoms named in WM_PROTOCOLS.
  std::vector<std::string> protocols(XWindow window);
  // What the window manager lets a person do with `window`: the atoms named
  // in _NET_WM_ALLOWED_ACTIONS ("_NET_WM_ACTION_CLOSE", ...), which it sets
  // on the windows that it manages; empty without one.
  std::vector<std::string> allowedActions(XWindow window);

  // Gives `window` the keyboard focus, as a window manager does on a click
  // (a new window has it already: from SDL itself without a window manager,
  // from the window manager with one), and waits until the window's program
  // has taken it. SDL reads the keyboard's state from the server
  // (QueryKeymap) as it takes a FocusIn, in the key query of the game that
  // takes the activation into its key table; so this waits, in the recorded
  // traffic, for that read and two frames presented after it. False when
  // they were not seen within `timeout`.
  bool focus(XWindow window, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Gives `window` the focus and presses a key in one write to the server:
  // the press follows the activation at once, long before the window's
  // program can have taken the activation. Answers whether the key was
  // down in the keyboard state that the server sent with that FocusIn
  // (KeymapNotify), once recorded; nullopt when it was not within `timeout`.
  std::optional<bool> focusAndPress(XWindow window, const std::string& keysym,
                                    std::chrono::milliseconds timeout);
  // Whether the keyboard state that the server sent to the program of
  // `window` with its last FocusIn (a KeymapNotify) had the key down;
  // nullopt when none was seen.
  std::optional<bool> keyDownAtLastFocusIn(XWindow window, const std::string& keysym);
  // Takes the keyboard focus away from every other program's window, as
  // switching to another application would, also under a window manager.
  void focusAway();
  // Frames put into `window` (PutImage, ShmPutImage) since this client
  // connected, as the server saw them.
  long presentCount(XWindow window);
  // Waits until `frames` more frames have been put into `window`: shows that
  // its program is running its frame loop. False on timeout.
  bool waitForPresents(XWindow window, long frames, std::chrono::milliseconds timeout);

  // Presses or releases the key of an X keysym name ("Escape", "z") on the
  // server's keyboard, as a person typing would.
  void pressKey(const std::string& keysym);
  void releaseKey(const std::string& keysym);

  // Sends WM_DELETE_WINDOW as a window manager does for the close box.
  // False (and nothing sent) when the window does not list it in WM_PROTOCOLS.
  bool requestClose(XWindow window);
  // Asks the window manager to close `window` as its close box would
  // (_NET_CLOSE_WINDOW, as pagers and task bars send it); the window
  // manager then sends WM_DELETE_WINDOW itself.
  void closeThroughWindowManager(XWindow window);
  // WM_DELETE_WINDOW requests sent to `window`'s program since this client
  // connected, by this client or by the window manager.
  long closeRequestCount(XWindow window);

  // The window's pixels; an empty image when it cannot be read.
  Image grab(XWindow window);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
