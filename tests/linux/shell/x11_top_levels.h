// The top-level windows with a given title, as the X tests look for the
// windows other programs show (the message box, the dialog).
#pragma once

#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11test {

inline int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Other programs' windows may go between the listing and the look at their
// names: the errors that makes are ignored, not left to Xlib's handler,
// which ends the test program.
inline std::vector<::Window> topLevelsNamed(Display* display, const std::string& name) {
  std::vector<::Window> found;
  XSync(display, False);
  const XErrorHandler previous = XSetErrorHandler(ignoreXError);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      // The raw bytes of WM_NAME, whatever its encoding: the names looked
      // for are plain ASCII.
      XTextProperty title{};
      if (XGetWMName(display, children[i], &title) && title.value) {
        if (std::string(reinterpret_cast<char*>(title.value), title.nitems) == name) found.push_back(children[i]);
        XFree(title.value);
      }
    }
  }
  if (children) XFree(children);
  XSync(display, False);
  XSetErrorHandler(previous);
  return found;
}

}  // namespace x11test
