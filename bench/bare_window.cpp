// A bare SDL window of the game's size and place that only clears and
// presents, paced at 60 frames a second like the game: the yardstick that
// pacing_bench holds the game's CPU time and memory against. Not a
// benchmark of its own; it runs until Escape, a close request or SIGTERM.
//
//   bare_window                 the cheapest path: SDL's plain framebuffer
//                               (SDL_HINT_FRAMEBUFFER_ACCELERATION "0")
//   bare_window --default-path  whatever SDL picks for a window surface
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display.h"

int main(int argc, char** argv) {
  const bool defaultPath = argc > 1 && std::strcmp(argv[1], "--default-path") == 0;
  if (!defaultPath) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare window", 32, 32, 640, 480, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  // With acceleration SDL draws the surface through a renderer of its own.
  std::string how = "presents the plain framebuffer";
  SDL_RendererInfo info;
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
    how = std::string("presents through the ") + info.name + " renderer";
  }
  std::printf("bare_window: %s path, %s\n", defaultPath ? "default" : "cheapest", how.c_str());
  std::fflush(stdout);

  // The same absolute 16/17/17 ms targets as the game's Flip(-1).
  platform::Pacer pacer;
  pacer.start(60, static_cast<std::int64_t>(SDL_GetTicks64()));
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT ||
          (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
      }
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const int wait = pacer.next(static_cast<std::int64_t>(SDL_GetTicks64()));
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
    SDL_UpdateWindowSurface(window);
  }
}
