// Keys for the full-screen saver whatever holds the keyboard focus or a
// grab. The saver's window takes both when it is shown, but another client
// can take them away (a second saver started on the same display, a window
// that grabs the focus) and, when that client ends, nobody gives them back:
// SDL then sees no key at all. XInput 2 raw key events, selected on the root
// window on a connection of our own, reach every client that asks for them,
// focused or not and grabbed or not (XInput 2.1 and later), so the saver
// still ends on the next key.
//
// The system-key rule still holds: a key pressed while an Alt key is down,
// and F10, are system keys. Which Alt keys are down is followed from the raw
// events themselves, seeded with the keyboard's state when the watch starts.
#include <SDL.h>
#include <SDL_syswm.h>

#include <bitset>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_video.h"

// After our headers: X11 defines macros such as None.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace platform::sdl {
namespace {

struct RawKeyboard {
  Display* display = nullptr;
  int opcode = 0;                  // the XInputExtension's major opcode
  SDL_Window* window = nullptr;    // the saver's window the keys go to
  std::bitset<256> altDown;        // keycodes of Alt keys held down
};

RawKeyboard g_keyboard;

bool isAlt(Display* display, int keycode) {
  const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
  return sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R;
}

// A connection of our own that receives raw key presses and releases of
// every master keyboard; nullptr when the server lacks XInput 2.1.
Display* openRawKeyConnection(const char* displayName, int& opcode) {
  Display* display = XOpenDisplay(displayName);
  if (!display) return nullptr;
  int firstEvent = 0, firstError = 0;
  int major = 2, minor = 2;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
      XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
    XCloseDisplay(display);
    return nullptr;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawKeyRelease);
  XIEventMask mask;
  mask.deviceid = XIAllMasterDevices;
  mask.mask_len = sizeof bits;
  mask.mask = bits;
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XFlush(display);
  return display;
}

}  // namespace

void watchKeyboard(SDL_Window* window) {
  if (g_keyboard.display) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = openRawKeyConnection(XDisplayString(info.info.x11.display), g_keyboard.opcode);
  if (!display) return;
  g_keyboard.display = display;
  g_keyboard.window = window;
  g_keyboard.altDown.reset();
  char keys[32] = {};
  XQueryKeymap(display, keys);
  for (int keycode = 8; keycode < 256; ++keycode) {
    if ((keys[keycode / 8] >> (keycode % 8) & 1) && isAlt(display, keycode)) g_keyboard.altDown.set(keycode);
  }
}

void forgetKeyboard(SDL_Window* window) {
  if (!g_keyboard.display || g_keyboard.window != window) return;
  XCloseDisplay(g_keyboard.display);
  g_keyboard = RawKeyboard();
}

bool takeRawKeyPress(Message& message) {
  Display* display = g_keyboard.display;
  if (!display) return false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != g_keyboard.opcode) continue;
    if (!XGetEventData(display, &cookie)) continue;
    const int type = cookie.evtype;
    const int keycode = static_cast<const XIRawEvent*>(cookie.data)->detail;
    XFreeEventData(display, &cookie);
    if (keycode < 0 || keycode > 255) continue;
    const bool alt = isAlt(display, keycode);
    if (type == XI_RawKeyRelease) {
      if (alt) g_keyboard.altDown.reset(static_cast<std::size_t>(keycode));
      continue;
    }
    if (type != XI_RawKeyPress) continue;
    if (alt) g_keyboard.altDown.set(static_cast<std::size_t>(keycode));
    const bool f10 = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0) == XK_F10;
    message = Message();
    message.type = g_keyboard.altDown.any() || f10 ? MessageType::SystemKeyDown : MessageType::KeyDown;
    message.window = static_cast<Window>(SDL_GetWindowID(g_keyboard.window));
    return true;
  }
  return false;
}

}  // namespace platform::sdl
