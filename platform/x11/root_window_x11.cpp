// The X server's root window, for hacks asked to draw on the desktop itself.
#include <X11/Xlib.h>

#include "platform/platform.h"

namespace platform {

std::uintptr_t desktopRootWindow() {
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  const std::uintptr_t root = DefaultRootWindow(display);
  XCloseDisplay(display);
  return root;
}

}  // namespace platform
