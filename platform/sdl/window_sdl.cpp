// Windows, input messages and the cursor of the SDL back end. SDL events are
// translated into the small message set of platform.h, so the saver's input
// rules stay one testable function. Windows on the desktop's layers are the
// Wayland layer back end's (platform/wayland/): once a run asks for them,
// every window, input and display call goes there and SDL's video never
// starts.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/mode_choice.h"
#include "platform/sdl/sdl_video.h"
#include "platform/wayland/layer_backend.h"

namespace platform {
namespace sdl {
namespace {

std::string g_videoProblem;
bool g_hostWindowSystem = false;  // useHostWindowSystem was called

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The driver SDL is to use: the one the user names; X11 for host windows
// (xscreensaver's and the preview's parents are X11 windows); Wayland where
// the session is a Wayland one, even when Xwayland offers X11 beside it,
// since only a native surface covers an output whole; X11 otherwise.
const char* chosenDriver() {
  if (isSet("SDL_VIDEODRIVER")) return nullptr;
  const bool hostWindows = g_hostWindowSystem || isSet("XSCREENSAVER_WINDOW");
  if (!hostWindows && isSet("WAYLAND_DISPLAY")) return "wayland";
  return "x11";
}

bool startVideo(const char* driver) {
  if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

// SDL falls back to drivers that show nothing when no display can be
// reached; a screen saver nobody can see is no use, so those count as no
// display unless the user asked for one by name.
bool invisibleFallback() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::string noDisplayProblem() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) return "no display: DISPLAY is not set";
  return std::string("cannot open the display ") + (display && *display ? display : wayland);
}

}  // namespace

bool ensureVideo() {
  static int state = 0;  // 0 not tried, 1 running, -1 failed
  if (state == 0) {
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The system's own screen saver and power saving stay in charge: we are
    // one of its hacks, not a video player.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SIGTERM and SIGINT are ours (catchTerminationRequests), in every mode.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Cover windows are filled through X11's own framebuffer: an accelerated
    // one would make SDL remake the window as a GL one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A grab of the saver's window takes the keyboard as well as the pointer.
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    // One driver named, never SDL's probing of them all: its complaints about
    // the others go to stderr. A Wayland compositor that cannot be reached
    // leaves X11, when the session has it too.
    const char* driver = chosenDriver();
    const bool reachable = isSet("SDL_VIDEODRIVER") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
    bool started = reachable && startVideo(driver);
    if (!started && reachable && driver && std::strcmp(driver, "wayland") == 0 && isSet("DISPLAY")) {
      started = startVideo("x11");
    }
    state = started ? 1 : -1;
    if (state == 1 && invisibleFallback()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      state = -1;
    }
    if (state == -1) g_videoProblem = noDisplayProblem();
    if (state == 1) {
      catchTerminationRequests();
      watchForeignWindows();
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

const std::string& videoProblem() { return g_videoProblem; }

bool onWayland() {
  const char* driver = ensureVideo() ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver && std::strcmp(driver, "wayland") == 0;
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

// Makes a full-screen window take the requested mode (its size and, where
// the output offers it, its depth), or the desktop's. Wayland switches no
// modes: there the window covers its output as the output is.
void enterFullScreen(SDL_Window* window, const DisplayMode& mode) {
  if (onWayland()) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  const int displayIndex = SDL_GetWindowDisplayIndex(window);
  const int display = displayIndex < 0 ? 0 : displayIndex;
  SDL_DisplayMode desktop;
  if (mode.width > 0 && mode.height > 0 && SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
    std::vector<SDL_DisplayMode> sdlModes;
    std::vector<DisplayMode> offered;
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
      sdlModes.push_back(m);
      offered.push_back(fromSdlMode(m));
    }
    const int chosen = chooseFullScreenMode(offered, fromSdlMode(desktop), mode);
    if (chosen >= 0 && SDL_SetWindowDisplayMode(window, &sdlModes[static_cast<std::size_t>(chosen)]) == 0 &&
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
      return;
    }
  }
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void setIcon(SDL_Window* window, const WindowRequest& request) {
  if (request.iconWidth <= 0 || request.iconHeight <= 0 ||
      request.iconRgba.size() != static_cast<std::size_t>(request.iconWidth) * request.iconHeight * 4) {
    return;
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(request.iconRgba.data()),
                                                         request.iconWidth, request.iconHeight, 32,
                                                         request.iconWidth * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace
}  // namespace sdl

Window createWindow(const WindowRequest& request) {
  if (wayland::selected()) return wayland::createSurface(request);
  if (request.kind == WindowKind::Mirror || !sdl::ensureVideo()) return 0;
  SDL_Window* window = nullptr;
  if (request.embedInto != 0) {
    if (!windowExists(request.embedInto)) return 0;
    // The host may go while SDL asks about it: its errors then only mark it gone.
    sdl::expectHostWindow(request.embedInto);
    window = SDL_CreateWindowFrom(reinterpret_cast<void*>(request.embedInto));
    sdl::watchHostWindow(window, request.embedInto);
  } else {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (request.kind == WindowKind::Saver) flags |= SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    // A Wayland cover is painted through the GL context (paintBlackWithGl).
    if (request.kind == WindowKind::BlackCover && sdl::onWayland()) flags |= SDL_WINDOW_OPENGL;
    if (request.resizable) {
      flags |= SDL_WINDOW_RESIZABLE;
    } else {
      flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    }
    const int x = request.resizable ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.rect.left;
    const int y = request.resizable ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.rect.top;
    window = SDL_CreateWindow(request.title.c_str(), x, y, request.rect.width(), request.rect.height(), flags);
    if (window) sdl::setIcon(window, request);
    if (window && request.kind == WindowKind::BlackCover) SDL_SetWindowData(window, "veltrano.cover", window);
    if (window && request.fullScreen) sdl::enterFullScreen(window, request.mode);
    if (window && request.grabInput) SDL_SetWindowData(window, "veltrano.grab", window);
  }
  if (!window) return 0;
  return static_cast<Window>(SDL_GetWindowID(window));
}

void showWindow(Window window, bool focus) {
  // A layer surface shows with its first frame.
  if (wayland::selected()) return;
  SDL_Window* w = sdl::fromHandle(window);
  if (!w) return;
  SDL_ShowWindow(w);
  if (SDL_GetWindowData(w, "veltrano.cover")) {
    if (sdl::onWayland()) {
      // The compositor keeps what was committed: painted once, shown for good.
      sdl::paintBlackWithGl(w);
    } else {
      sdl::paintBackgroundBlack(w);
      sdl::paintBlack(w);
    }
  }
  if (focus) SDL_RaiseWindow(w);
  // Once shown: a key or a click then ends the saver whatever the window
  // manager's focus rules say. Another client may take the focus and the
  // grab away and never give them back; keys are then read from the server
  // directly.
  if (SDL_GetWindowData(w, "veltrano.grab")) {
    SDL_SetWindowGrab(w, SDL_TRUE);
    sdl::watchKeyboard(w);
  }
}

void destroyWindow(Window window) {
  if (wayland::selected()) return wayland::destroySurface(window);
  if (SDL_Window* w = sdl::fromHandle(window)) {
    if (SDL_GetWindowGrab(w)) SDL_SetWindowGrab(w, SDL_FALSE);
    sdl::forgetKeyboard(w);
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(w, 0);
    sdl::forgetHostWindow(w);
    SDL_DestroyWindow(w);
  }
}

void drawableSize(Window window, int& width, int& height) {
  if (wayland::selected()) return wayland::surfaceSize(window, width, height);
  width = height = 0;
  if (SDL_Window* w = sdl::fromHandle(window)) SDL_GL_GetDrawableSize(w, &width, &height);
}

bool pollMessage(Message& message) {
  // A termination request, or the host window of an embedded run gone: the
  // program is asked to close, once.
  static bool terminationDelivered = false;
  if (!terminationDelivered && (terminationRequested() || sdl::hostWindowGone())) {
    terminationDelivered = true;
    message = Message();
    message.type = MessageType::Close;
    return true;
  }
  if (wayland::selected()) return wayland::pollMessage(message);
  if (sdl::takeRawKeyPress(message)) return true;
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
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          // Cover windows are painted by us alone: again whenever uncovered.
          SDL_Window* w = SDL_GetWindowFromID(event.window.windowID);
          if (w && SDL_GetWindowData(w, "veltrano.cover") && !sdl::onWayland()) sdl::paintBlack(w);
          continue;
        }
        if (event.window.event != SDL_WINDOWEVENT_CLOSE) continue;
        message.type = MessageType::Close;
        message.window = event.window.windowID;
        return true;
      case SDL_QUIT:
        message.type = MessageType::Close;
        return true;
      case SDL_SYSWMEVENT:
        sdl::noteWindowSystemEvent(event);
        continue;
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
  if (wayland::selected()) return wayland::postQuit();
  if (!sdl::ensureVideo()) return;
  SDL_Event event{};
  event.type = sdl::quitEventType();
  SDL_PushEvent(&event);
}

void showCursor(bool visible) {
  if (wayland::selected()) return wayland::showCursor(visible);
  if (sdl::ensureVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Wayland lets no client move the pointer.
void warpCursor(Window window, int x, int y) {
  if (wayland::selected()) return;
  if (SDL_Window* w = sdl::fromHandle(window)) SDL_WarpMouseInWindow(w, x, y);
}

void useHostWindowSystem() { sdl::g_hostWindowSystem = true; }

void useDesktopLayers() { wayland::select(); }

DisplayControl displayControl() {
  if (wayland::selected()) return {false, false};
  const bool controlled = sdl::ensureVideo() && !sdl::onWayland();
  return {controlled, controlled, controlled};
}

bool displayReachable(std::string& problem) {
  if (wayland::selected()) return wayland::connect(problem);
  if (sdl::ensureVideo()) return true;
  problem = sdl::videoProblem();
  return false;
}

}  // namespace platform
