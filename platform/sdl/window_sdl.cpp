// Windows, input messages and the cursor of the SDL back end. SDL events are
// translated into the small message set of platform.h, so the saver's input
// rules stay one testable function.
#include <SDL.h>

#include <cstdlib>

#include "platform/platform.h"
#include "platform/sdl/sdl_video.h"

namespace platform {
namespace sdl {

bool ensureVideo() {
  static int state = 0;  // 0 not tried, 1 running, -1 failed
  if (state == 0) {
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    state = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 ? 1 : -1;
    if (state == 1) {
      SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
      SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    }
  }
  return state == 1;
}

namespace {

Uint32 quitEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

SDL_Window* fromHandle(Window window) { return SDL_GetWindowFromID(static_cast<Uint32>(window)); }

void paintBlack(SDL_Window* window) {
  if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
  }
}

// Makes a full-screen window take the requested mode, or the desktop's.
void enterFullScreen(SDL_Window* window, const DisplayMode& mode) {
  SDL_DisplayMode desktop;
  const int display = SDL_GetWindowDisplayIndex(window);
  const bool wantsOwnMode = mode.width > 0 && mode.height > 0 &&
                            SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0 &&
                            (desktop.w != mode.width || desktop.h != mode.height);
  if (wantsOwnMode) {
    SDL_DisplayMode wanted{};
    wanted.w = mode.width;
    wanted.h = mode.height;
    SDL_DisplayMode closest;
    if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest) &&
        SDL_SetWindowDisplayMode(window, &closest) == 0 &&
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
      return;
    }
  }
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace
}  // namespace sdl

Window createWindow(const WindowRequest& request) {
  if (!sdl::ensureVideo()) return 0;
  SDL_Window* window = nullptr;
  if (request.embedInto != 0) {
    window = SDL_CreateWindowFrom(reinterpret_cast<void*>(request.embedInto));
  } else {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (request.kind == WindowKind::Saver) flags |= SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (request.resizable) {
      flags |= SDL_WINDOW_RESIZABLE;
    } else {
      flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    }
    const int x = request.resizable ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.rect.left;
    const int y = request.resizable ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.rect.top;
    window = SDL_CreateWindow(request.title.c_str(), x, y, request.rect.width(), request.rect.height(), flags);
    if (window && request.fullScreen) sdl::enterFullScreen(window, request.mode);
  }
  if (!window) return 0;
  return static_cast<Window>(SDL_GetWindowID(window));
}

void showWindow(Window window, bool focus) {
  SDL_Window* w = sdl::fromHandle(window);
  if (!w) return;
  SDL_ShowWindow(w);
  if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)) sdl::paintBlack(w);
  if (focus) SDL_RaiseWindow(w);
}

void destroyWindow(Window window) {
  if (SDL_Window* w = sdl::fromHandle(window)) {
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(w, 0);
    SDL_DestroyWindow(w);
  }
}

void drawableSize(Window window, int& width, int& height) {
  width = height = 0;
  if (SDL_Window* w = sdl::fromHandle(window)) SDL_GL_GetDrawableSize(w, &width, &height);
}

bool pollMessage(Message& message) {
  SDL_Event event;
  while (SDL_WasInit(SDL_INIT_EVENTS) && SDL_PollEvent(&event)) {
    message = Message();
    switch (event.type) {
      case SDL_KEYDOWN: {
        const bool system = (event.key.keysym.mod & KMOD_ALT) || event.key.keysym.sym == SDLK_F10;
        message.type = system ? MessageType::SystemKeyDown : MessageType::KeyDown;
        message.window = event.key.windowID;
        return true;
      }
      case SDL_MOUSEBUTTONDOWN:
        message.window = event.button.windowID;
        message.x = event.button.x;
        message.y = event.button.y;
        if (event.button.button == SDL_BUTTON_LEFT) message.type = MessageType::LeftButtonDown;
        else if (event.button.button == SDL_BUTTON_RIGHT) message.type = MessageType::RightButtonDown;
        else message.type = MessageType::MiddleButtonDown;
        return true;
      case SDL_MOUSEWHEEL:
        message.type = MessageType::Wheel;
        message.window = event.wheel.windowID;
        return true;
      case SDL_MOUSEMOTION:
        message.type = MessageType::MouseMove;
        message.window = event.motion.windowID;
        message.x = event.motion.x;
        message.y = event.motion.y;
        return true;
      case SDL_WINDOWEVENT:
        if (event.window.event != SDL_WINDOWEVENT_CLOSE) continue;
        message.type = MessageType::Close;
        message.window = event.window.windowID;
        return true;
      case SDL_QUIT:  // also what SIGINT and SIGTERM become
        message.type = MessageType::Close;
        return true;
      default:
        if (event.type == sdl::quitEventType()) {
          message.type = MessageType::Quit;
          return true;
        }
        continue;
    }
  }
  return false;
}

void postQuit() {
  if (!sdl::ensureVideo()) return;
  SDL_Event event{};
  event.type = sdl::quitEventType();
  SDL_PushEvent(&event);
}

void showCursor(bool visible) {
  if (sdl::ensureVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void warpCursor(Window window, int x, int y) {
  if (SDL_Window* w = sdl::fromHandle(window)) SDL_WarpMouseInWindow(w, x, y);
}

bool getGammaRamp(Window window, GammaRamp& ramp) {
  SDL_Window* w = sdl::fromHandle(window);
  return w && SDL_GetWindowGammaRamp(w, ramp.red, ramp.green, ramp.blue) == 0;
}

bool setGammaRamp(Window window, const GammaRamp& ramp) {
  SDL_Window* w = sdl::fromHandle(window);
  return w && SDL_SetWindowGammaRamp(w, ramp.red, ramp.green, ramp.blue) == 0;
}

}  // namespace platform
