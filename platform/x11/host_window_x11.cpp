// What SDL does not do for our windows on X11: a background the server
// paints, for the black covers; and the host windows of embedded runs.
//
// Host windows of embedded runs on X11. xscreensaver (or any host) may
// destroy the window it lent us at any moment; the X errors our drawing
// then causes, and the window's DestroyNotify, tell the run to end quietly
// instead of letting Xlib end the process with "X Error of failed request".
#include <SDL.h>
#include <SDL_syswm.h>

#include <map>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_video.h"

// After our headers: X11 defines macros such as None.
#include <X11/Xlib.h>

namespace platform {
namespace {

XErrorHandler g_nextHandler = nullptr;
std::map<SDL_Window*, ::Window> g_hosts;
bool g_hostGone = false;
int g_probeError = 0;  // set while windowExists asks the server

bool isHost(XID resource) {
  for (const auto& [sdlWindow, host] : g_hosts) {
    if (host == resource) return true;
  }
  return false;
}

int onXError(Display* display, XErrorEvent* error) {
  if (isHost(error->resourceid)) {
    g_hostGone = true;
    return 0;
  }
  // Window 0 is what a question about a window that has gone answers (its
  // parent, its root), and a request naming that answer then fails (seen
  // in SDL's start of a window made from the host, as X_TranslateCoords).
  // In an embedded run that is the host going while the run starts: taken
  // quietly, and the check before each frame finds whether it is there.
  if (!g_hosts.empty() && error->error_code == BadWindow && error->resourceid == 0) return 0;
  return g_nextHandler ? g_nextHandler(display, error) : 0;
}

int recordProbeError(Display*, XErrorEvent* error) {
  g_probeError = error->error_code;
  return 0;
}

bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

namespace sdl {

void watchForeignWindows() {
  if (std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "x11") return;
  // SDL's own handler (which puts the video mode back) stays next in line.
  g_nextHandler = XSetErrorHandler(onXError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void expectHostWindow(Window host) { g_hosts[nullptr] = static_cast<::Window>(host); }

void watchHostWindow(SDL_Window* window, Window host) {
  g_hosts.erase(nullptr);
  SDL_SysWMinfo info;
  if (!window || !x11Info(window, info)) return;
  g_hosts[window] = static_cast<::Window>(host);
  // Our connection learns of the host's end; the mask adds to what SDL chose.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
    XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | StructureNotifyMask);
  }
}

void forgetHostWindow(SDL_Window* window) {
  const auto host = g_hosts.find(window);
  if (host == g_hosts.end()) return;
  // Whatever SDL asks of the window on its way out may fail quietly too.
  SDL_SysWMinfo info;
  if (x11Info(window, info)) XSync(info.info.x11.display, False);
  g_hosts.erase(host);
}

void noteWindowSystemEvent(const SDL_Event& event) {
  if (!event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && isHost(x.xdestroywindow.window)) g_hostGone = true;
}

bool hostWindowGone() { return g_hostGone; }

bool holdHostWindow(SDL_Window* window) {
  const auto host = g_hosts.find(window);
  SDL_SysWMinfo info;
  if (host == g_hosts.end() || !x11Info(window, info)) return true;  // not embedded: nothing to hold
  Display* display = info.info.x11.display;
  XGrabServer(display);
  XWindowAttributes attributes;
  const bool there = XGetWindowAttributes(display, host->second, &attributes) != 0;
  XSync(display, False);  // an error about the host marks it gone
  if (there && !g_hostGone) return true;
  XUngrabServer(display);
  XFlush(display);
  g_hostGone = true;
  return false;
}

bool hasHostWindow(SDL_Window* window) { return window && g_hosts.find(window) != g_hosts.end(); }

void releaseHostWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (g_hosts.find(window) == g_hosts.end() || !x11Info(window, info)) return;
  XUngrabServer(info.info.x11.display);
  XFlush(info.info.x11.display);
}

void paintBackgroundBlack(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11Info(window, info)) return;
  Display* display = info.info.x11.display;
  XSetWindowBackground(display, info.info.x11.window, BlackPixel(display, DefaultScreen(display)));
  XClearWindow(display, info.info.x11.window);
  XFlush(display);
}

}  // namespace sdl

bool windowExists(Window foreign) {
  if (foreign == 0 || foreign > 0xFFFFFFFFu) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  g_probeError = 0;
  XErrorHandler previous = XSetErrorHandler(recordProbeError);
  XWindowAttributes attributes;
  const bool answered = XGetWindowAttributes(display, static_cast<::Window>(foreign), &attributes) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return answered && g_probeError == 0;
}

}  // namespace platform
