// Input of the layer back end: the seat's keyboard and pointer turned into
// the message set of platform.h. Only an overlay receives any: a background
// has an empty input region and no keyboard interactivity. Keys are read as
// the kernel's key codes; Alt held, or F10, makes a system key, as SDL's
// reading does on the other back ends.
#include <linux/input-event-codes.h>
#include <unistd.h>

#include "platform/wayland/layer_backend.h"
#include "platform/wayland/wayland_state.h"

namespace platform::wayland {
namespace {

Window g_keyboardFocus = 0;
Window g_pointerFocus = 0;
bool g_altHeld[2] = {false, false};  // left, right
bool g_cursorHidden = false;
uint32_t g_enterSerial = 0;

Window handleOf(wl_surface* surface) {
  for (auto& s : connection().surfaces) {
    if (s->surface == surface) return s->handle;
  }
  return 0;
}

void hideCursorNow(wl_pointer* pointer) {
  if (g_cursorHidden && g_pointerFocus != 0) wl_pointer_set_cursor(pointer, g_enterSerial, nullptr, 0, 0);
}

// ------------------------------------------------------------- keyboard

void keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { ::close(fd); }

void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  g_keyboardFocus = handleOf(surface);
}

void keyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {
  g_keyboardFocus = 0;
  g_altHeld[0] = g_altHeld[1] = false;
}

void key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
  const bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  if (code == KEY_LEFTALT || code == KEY_RIGHTALT) {
    g_altHeld[code == KEY_RIGHTALT] = pressed;
    return;  // a modifier alone is no key press, as on the other back ends
  }
  if (!pressed || g_keyboardFocus == 0) return;
  const bool system = g_altHeld[0] || g_altHeld[1] || code == KEY_F10;
  queueMessage(system ? MessageType::SystemKeyDown : MessageType::KeyDown, g_keyboardFocus);
}

void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener = {keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};

// -------------------------------------------------------------- pointer

// Entering gives no message: the pointer did not move, the surface came
// to it.
void pointerEnter(void*, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t, wl_fixed_t) {
  g_pointerFocus = handleOf(surface);
  g_enterSerial = serial;
  hideCursorNow(pointer);
}

void pointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) { g_pointerFocus = 0; }

void motion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  if (g_pointerFocus == 0) return;
  queueMessage(MessageType::MouseMove, g_pointerFocus, wl_fixed_to_int(x), wl_fixed_to_int(y));
}

void button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
  if (state != WL_POINTER_BUTTON_STATE_PRESSED || g_pointerFocus == 0) return;
  const MessageType type = code == BTN_LEFT    ? MessageType::LeftButtonDown
                           : code == BTN_RIGHT ? MessageType::RightButtonDown
                                               : MessageType::MiddleButtonDown;
  queueMessage(type, g_pointerFocus);
}

void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {
  if (g_pointerFocus != 0) queueMessage(MessageType::Wheel, g_pointerFocus);
}

// The seat is bound at version 1: the later pointer events never come.
wl_pointer_listener pointerListener() {
  wl_pointer_listener listener{};
  listener.enter = pointerEnter;
  listener.leave = pointerLeave;
  listener.motion = motion;
  listener.button = button;
  listener.axis = axis;
  return listener;
}
const wl_pointer_listener kPointerListener = pointerListener();

// ----------------------------------------------------------------- seat

void capabilities(void*, wl_seat* seat, uint32_t caps) {
  Connection& c = connection();
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !c.keyboard) {
    c.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(c.keyboard, &kKeyboardListener, nullptr);
  } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && c.keyboard) {
    wl_keyboard_destroy(c.keyboard);
    c.keyboard = nullptr;
    g_keyboardFocus = 0;
  }
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !c.pointer) {
    c.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(c.pointer, &kPointerListener, nullptr);
  } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && c.pointer) {
    wl_pointer_destroy(c.pointer);
    c.pointer = nullptr;
    g_pointerFocus = 0;
  }
}

void seatName(void*, wl_seat*, const char*) {}

}  // namespace

const wl_seat_listener kSeatListener = {capabilities, seatName};

void showCursor(bool visible) {
  g_cursorHidden = !visible;
  Connection& c = connection();
  if (c.pointer) hideCursorNow(c.pointer);
}

}  // namespace platform::wayland
