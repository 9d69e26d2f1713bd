// A picture in a child window of another program's window, on X11: the
// child covers the parent's area and shows the picture unscaled at the top
// left on black, until the parent is destroyed (which destroys ours with it).
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

// After our headers: X11 defines macros such as None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {
namespace {

// X errors are reported asynchronously and would end the process by
// default; the preview records them instead. The host may destroy its window
// at any moment, so a request on our window can fail while it is in flight.
int lastXError = 0;

int recordXError(Display*, XErrorEvent* error) {
  lastXError = error->error_code;
  return 0;
}

// Position (shift) and width in bits of one colour channel's mask.
void maskLayout(unsigned long mask, int& shift, int& bits) {
  shift = 0;
  bits = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
}

unsigned long channelBits(std::uint8_t value, unsigned long mask) {
  int shift = 0, bits = 0;
  maskLayout(mask, shift, bits);
  const unsigned long top = (1ul << bits) - 1;
  return ((value * top + 127) / 255) << shift;
}

// The picture in the window's pixel format; null when the visual is not a
// true-colour one (the preview then shows only black).
XImage* makeImage(Display* display, const XWindowAttributes& window, const Picture& picture) {
  Visual* visual = window.visual;
  if (picture.width <= 0 || picture.height <= 0 || visual->c_class != TrueColor) return nullptr;
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(window.depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 32, 0);
  if (!image) return nullptr;
  image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line), picture.height));
  if (!image->data) {
    XDestroyImage(image);
    return nullptr;
  }
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* rgb = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      XPutPixel(image, x, y,
                channelBits(rgb[0], visual->red_mask) | channelBits(rgb[1], visual->green_mask) |
                    channelBits(rgb[2], visual->blue_mask));
    }
  return image;
}

// Makes the child window over the parent's whole area; 0 when the parent is
// not a window.
::Window makeChild(Display* display, ::Window parent, const std::string& title, XWindowAttributes& attributes) {
  lastXError = 0;
  if (!XGetWindowAttributes(display, parent, &attributes) || lastXError) return 0;
  XSetWindowAttributes set{};
  set.background_pixel = attributes.visual->c_class == TrueColor ? 0 : BlackPixelOfScreen(attributes.screen);
  set.event_mask = ExposureMask | StructureNotifyMask;
  const ::Window child = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(std::max(1, attributes.width)),
                                     static_cast<unsigned>(std::max(1, attributes.height)), 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &set);
  XSync(display, False);
  if (lastXError) return 0;
  XStoreName(display, child, title.c_str());
  return child;
}

}  // namespace

bool showPictureInForeignWindow(Window parent, const Picture& picture, const std::string& title) {
  Display* display = parent != 0 ? XOpenDisplay(nullptr) : nullptr;
  XErrorHandler previousHandler = display ? XSetErrorHandler(recordXError) : nullptr;
  XWindowAttributes attributes{};
  const ::Window child = display ? makeChild(display, static_cast<::Window>(parent), title, attributes) : 0;
  if (child == 0) {
    if (display) {
      XSetErrorHandler(previousHandler);
      XCloseDisplay(display);
    }
    return false;
  }

  XImage* image = makeImage(display, attributes, picture);
  GC gc = XCreateGC(display, child, 0, nullptr);
  XMapWindow(display, child);

  // Until the host destroys its window, or the program is asked to end
  // (SIGTERM, SIGINT: the wait below is interrupted by them).
  for (bool alive = true; alive;) {
    if (platform::terminationRequested()) break;
    if (!XPending(display)) {
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, 250);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0 && image) {
      XPutImage(display, child, gc, image, 0, 0, 0, 0, static_cast<unsigned>(image->width),
                static_cast<unsigned>(image->height));
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == child) {
      alive = false;
    }
  }

  XFreeGC(display, gc);
  if (image) XDestroyImage(image);
  XSetErrorHandler(previousHandler);
  XCloseDisplay(display);
  return true;
}

}  // namespace platform

namespace platform {

// The Linux program's pictures are files in its data folder.
bool builtInPicture(int, Picture& picture) {
  picture = Picture{};
  return false;
}

}  // namespace platform
