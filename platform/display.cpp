#include "platform/display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/detail.h"
#include "platform/system.h"
#include "platform/testing.h"

namespace platform {
namespace {

constexpr int kWindowX = 32;
constexpr int kWindowY = 32;

Display* current = nullptr;
bool offscreenDisplays = false;
bool endHookRegistered = false;
bool rendererOnly = false;
std::function<void()> openedHook;
std::function<void()> presentHook;
// Why the last Graphics call could not open a display.
std::string openFailure;

// SDL drops a window's surface when the window's size changes (a window
// manager may resize it whatever size it asks for) and presents nothing from
// it after that; the change comes with a size-changed event, seen here as
// SDL dispatches it.
int SDLCALL noteResize(void*, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
      current && current->window && event->window.windowID == SDL_GetWindowID(current->window)) {
    current->surfaceReplaced = true;
  }
  return 1;
}

void destroy(Display* display) {
  if (!display) return;
  if (display->renderer) SDL_DestroyRenderer(display->renderer);
  // A window's surface belongs to the window.
  if (!display->window && display->surface) SDL_FreeSurface(display->surface);
  if (display->window) {
    SDL_DelEventWatch(noteResize, nullptr);
    detail::stopKeyboard();
    SDL_DestroyWindow(display->window);
  }
  delete display;
}

// Brings up SDL's video on an X server. Left to itself SDL goes on to its
// other drivers when no X display is reachable: those that show nothing
// ("offscreen", "dummy") would run the game unseen with no way to end it,
// SDL's Wayland driver crashes inside SDL on a Wayland-only desktop (and
// could not place the window anyway), and the console's KMSDRM driver has
// no desktop to put a window on. The game is an X11 program; on a Wayland desktop it
// runs through XWayland, which sets DISPLAY. Any other driver is taken only
// when the user names it in SDL_VIDEODRIVER.
bool initVideo(std::string& cause) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // SDL takes its driver from this variable; one the user has set is kept.
  setenv("SDL_VIDEODRIVER", "x11", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  const char* display = std::getenv("DISPLAY");
  cause = std::string("no X display available (DISPLAY ") +
          (display ? std::string("is \"") + display + "\"" : std::string("is not set")) +
          "); the game needs an X display, and a Wayland-only session needs XWayland: " +
          SDL_GetError();
  return false;
}

bool takesDirectWrites(const SDL_Surface* surface) {
  return !rendererOnly && surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface);
}

// Draws onto `surface` from now on: a software renderer of its own, the
// picture's area cut to its size.
bool useSurface(Display& display, SDL_Surface* surface, std::string& cause) {
  if (display.renderer) SDL_DestroyRenderer(display.renderer);
  display.renderer = nullptr;
  display.surface = surface;
  if (!surface) {
    cause = std::string("cannot get the window's drawing surface: ") + SDL_GetError();
    return false;
  }
  display.renderer = SDL_CreateSoftwareRenderer(surface);
  if (!display.renderer) {
    cause = std::string("cannot create the software renderer: ") + SDL_GetError();
    return false;
  }
  display.drawWidth = std::min(display.width, surface->w);
  display.drawHeight = std::min(display.height, surface->h);
  display.drawn.reset(display.drawHeight);
  display.directPixels = takesDirectWrites(surface);
  return true;
}

void clear(Display& display);

// Fetches the window's new surface after a change of its size. The renderer
// on the old surface goes first: SDL frees that surface as it makes the new
// one. The new surface is cleared whole, so that whatever lies beyond the
// picture is black.
void replaceSurface(Display& display) {
  display.surfaceReplaced = false;
  if (display.renderer) SDL_DestroyRenderer(display.renderer);
  display.renderer = nullptr;
  SDL_Surface* surface = nullptr;
  if (display.window) {
    surface = SDL_GetWindowSurface(display.window);
  } else {
    SDL_FreeSurface(display.surface);
    surface = SDL_CreateRGBSurfaceWithFormat(0, display.nextWidth, display.nextHeight, 32,
                                             detail::kSurfaceFormat);
  }
  std::string cause;
  if (!useSurface(display, surface, cause)) {
    display.surfaceReplaced = true;  // each later drawing tries again
    throw RuntimeError("Cannot draw into the resized window", cause);
  }
  clear(display);
}

Display* openWindow(int width, int height, std::string& cause) {
  if (!initVideo(cause)) return nullptr;
  auto* display = new Display;
  display->caption = AppTitle();
  // Created hidden so that the window manager sees the button and placement
  // hints before the window first appears.
  display->window = SDL_CreateWindow(display->caption.c_str(), kWindowX, kWindowY, width, height,
                                     SDL_WINDOW_HIDDEN);
  if (!display->window) {
    cause = std::string("cannot create the window: ") + SDL_GetError();
    destroy(display);
    return nullptr;
  }
  detail::attachToX11(*display);
  detail::restrictWindowButtons(*display);
  detail::anchorClientArea(*display);
  SDL_ShowWindow(display->window);
  detail::restoreClientAreaAfterShow(*display, kWindowX, kWindowY);
  SDL_AddEventWatch(noteResize, nullptr);
  display->width = width;
  display->height = height;
  if (!useSurface(*display, SDL_GetWindowSurface(display->window), cause)) {
    destroy(display);
    return nullptr;
  }
  // Where SDL draws its window surface through OpenGL (as
  // SDL_FRAMEBUFFER_ACCELERATION in the environment may ask, whatever the
  // platform's hint says), it makes that surface on a new X window of its
  // own, and the one fetched above is gone.
  detail::attachToX11(*display);
  return display;
}

Display* openOffscreen(int width, int height, std::string& cause) {
  auto* display = new Display;
  display->caption = AppTitle();
  display->width = width;
  display->height = height;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, detail::kSurfaceFormat);
  if (!surface) {
    cause = std::string("cannot create an offscreen surface: ") + SDL_GetError();
    destroy(display);
    return nullptr;
  }
  if (!useSurface(*display, surface, cause)) {
    destroy(display);
    return nullptr;
  }
  return display;
}

void present(Display& display) {
  if (presentHook) presentHook();
  // SDL refuses to present a surface that it has dropped; the next drawing
  // fetches the new one.
  if (display.window && SDL_UpdateWindowSurface(display.window) != 0) {
    display.surfaceReplaced = true;
  }
  ++display.presents;
}

// Blackens the surface, with the value that SDL's renderer clears to. Only
// what was drawn since the last clear needs it, except on a new surface.
void clear(Display& display) {
  SDL_Surface* s = display.surface;
  const Uint32 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
  if (display.drawn.whole() || !display.directPixels) {
    SDL_SetClipRect(s, nullptr);
    SDL_FillRect(s, nullptr, black);
    display.drawn.take([](int, int, int) {});
    return;
  }
  display.drawn.take([&](int y, int x0, int x1) {
    Uint32* row = detail::pixelRow(display, y);
    if (black == 0) {
      std::memset(row + x0, 0, static_cast<std::size_t>(x1 - x0) * sizeof(Uint32));
    } else {
      std::fill(row + x0, row + x1, black);
    }
  });
}

}  // namespace

void Pacer::start(int hertz, std::int64_t now) {
  hertz_ = hertz;
  period_ = hertz > 0 ? 1000 / hertz : 0;
  remainder_ = hertz > 0 ? 1000 - period_ * hertz : 0;
  counter_ = 0;
  target_ = now;
}

int Pacer::next(std::int64_t now) {
  target_ += period_;
  counter_ += remainder_;
  if (hertz_ > 0 && counter_ >= hertz_) {
    counter_ -= hertz_;
    target_ += 1;
  }
  const std::int64_t wait = target_ - now;
  if (wait > 0) return static_cast<int>(wait);
  target_ = now;
  return 0;
}

Display* Graphics(int width, int height, int depth, int hertz, int flags) {
  EndGraphics();
  flags |= GRAPHICS_BACKBUFFER;
  (void)flags;  // drawing always goes to the back buffer
  std::string cause;
  Display* display = nullptr;
  if (depth != 0) {
    cause = "full-screen display modes are not offered; use depth 0 for a window";
  } else if (width <= 0 || height <= 0) {
    cause = "the display size must be positive";
  } else {
    display = offscreenDisplays ? openOffscreen(width, height, cause)
                                : openWindow(width, height, cause);
  }
  if (!display) {
    openFailure = cause;
    return nullptr;
  }
  openFailure.clear();
  display->hertz = hertz;
  current = display;
  detail::resetDrawingState();
  clear(*display);
  present(*display);
  display->pacer.start(hertz, clock().millisecs());
  detail::resetKeyboard();
  if (!endHookRegistered) {
    endHookRegistered = true;
    atEnd([] {
      EndGraphics();
      endHookRegistered = false;
    });
  }
  if (openedHook) openedHook();
  return display;
}

void EndGraphics() {
  destroy(current);
  current = nullptr;
}

void Cls() { clear(detail::drawingDisplay()); }

void Flip(int sync) {
  Display& display = detail::drawingDisplay();
  if (sync == -1 && display.hertz > 0) {
    // One reading of the clock decides; the sleep ends at the target itself,
    // however much later than that reading it begins.
    Clock& c = clock();
    if (display.pacer.next(c.millisecs()) > 0) c.sleepUntil(display.pacer.target());
  }
  present(display);
}

void nullObjectError() {
  throw RuntimeError("Attempt to access field or method of Null object", openFailure);
}

namespace detail {

Display* currentDisplay() { return current; }

Display& requireDisplay() {
  if (!current) nullObjectError();
  return *current;
}

Display& drawingDisplay() {
  Display& display = requireDisplay();
  if (display.surfaceReplaced) replaceSurface(display);
  return display;
}

}  // namespace detail

namespace testing {

void useOffscreenDisplays(bool on) { offscreenDisplays = on; }

void useRendererOnly(bool on) {
  rendererOnly = on;
  if (Display* d = detail::currentDisplay()) {
    d->directPixels = takesDirectWrites(d->surface);
  }
}

void resizeOffscreenSurface(int width, int height) {
  Display& d = detail::requireDisplay();
  if (d.window) return;
  d.nextWidth = width;
  d.nextHeight = height;
  d.surfaceReplaced = true;
}
void onDisplayOpened(std::function<void()> hook) { openedHook = std::move(hook); }
void onPresent(std::function<void()> hook) { presentHook = std::move(hook); }
std::string displayCaption() { return current ? current->caption : std::string(); }
std::int64_t presentCount() { return current ? current->presents : 0; }

Rgb readPixel(int x, int y) {
  Display& d = detail::requireDisplay();
  SDL_Surface* s = d.surface;
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return {-1, -1, -1};
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  Uint32 pixel = 0;
  SDL_memcpy(&pixel, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, s->format, &r, &g, &b);
  return {r, g, b};
}

std::vector<std::uint8_t> readFrame(int& width, int& height) {
  Display& d = detail::requireDisplay();
  SDL_Surface* s = d.surface;
  width = s->w;
  height = s->h;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  SDL_ConvertPixels(width, height, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGB24,
                    rgb.data(), width * 3);
  return rgb;
}

void saveFrame(const std::string& path) {
  Display& d = detail::requireDisplay();
  SDL_SaveBMP(d.surface, path.c_str());
}

}  // namespace testing
}  // namespace platform
