// What the files of the Wayland layer back end share: the connection, its
// globals and outputs, the surfaces made, and the queue of messages for
// pollMessage. Used inside platform/wayland/ only.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_layer_surface_v1;
struct wl_egl_window;

namespace platform::wayland {

struct Output {
  wl_output* output = nullptr;
  zxdg_output_v1* placement = nullptr;  // its place on the desktop, where the compositor tells it
  std::uint32_t global = 0;  // its name in the registry
  std::string name;          // the compositor's name for it ("HEADLESS-1", "DP-1")
  std::string description;
  int x = 0, y = 0;          // position on the desktop
  int width = 0, height = 0; // current mode, pixels
  int refresh = 0;           // Hz
  int scale = 1;             // buffer pixels per surface unit (HiDPI)
};

// A buffer in shared memory that a mirror's picture is written to.
struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;  // XRGB 8888, rows top first
  std::size_t bytes = 0;
  int width = 0, height = 0;
  bool busy = false;  // the compositor still reads it
};

struct Surface {
  Window handle = 0;
  DesktopLayer layer = DesktopLayer::Ordinary;
  bool mirror = false;         // shows the GL surface's picture (WindowKind::Mirror)
  ShmBuffer buffers[2];        // a mirror's
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layerSurface = nullptr;
  wl_egl_window* eglWindow = nullptr;
  void* eglSurface = nullptr;  // EGLSurface
  int width = 0, height = 0;   // as the compositor configured it, in surface units
  int scale = 1;               // its output's scale: buffer pixels per unit
  bool configured = false;
  bool closed = false;         // the compositor took it away (its output went)
  int pixelWidth() const { return width * scale; }
  int pixelHeight() const { return height * scale; }
  bool frameDue = true;        // the compositor asked for the next frame
  wl_callback* frameCallback = nullptr;  // the request for it, while pending
};

struct Connection {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  zxdg_output_manager_v1* outputPlacement = nullptr;
  wl_seat* seat = nullptr;
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
  std::vector<Output> outputs;
  std::vector<std::unique_ptr<Surface>> surfaces;
  std::deque<Message> messages;
  Window nextHandle = 1;
  bool broken = false;  // the compositor went away or refused a request
};

Connection& connection();

// The surface behind a handle, or nullptr.
Surface* surfaceOf(Window window);

// Sends what is queued, then waits up to `timeoutMs` (0: not at all) for
// events and handles them. False once the connection is broken.
bool dispatchEvents(int timeoutMs);

// Asks for the compositor's call when it wants the surface's next frame
// (before the buffer is committed), and waits for it, or for a mirror's:
// until one comes, the surface is taken away, a message is queued, a
// termination request arrives or the connection breaks (layer_surface.cpp).
void requestFrame(Surface& surface);
void waitForFrame(const Surface& surface);

// Mirrors (mirror_surface.cpp): true when one of them awaits a picture;
// showMirrors gives each that does the picture of the GL surface (`pixels`,
// B, G, R, X bytes, rows bottom first, as glReadPixels reads them), scaled
// to cover it. freeMirror releases a mirror's buffers.
bool mirrorsAwaitAPicture();
void showMirrors(const std::uint32_t* pixels, int width, int height);
void freeMirror(Surface& surface);

// The seat's keyboard and pointer, as the seat announces them
// (wayland_input.cpp).
extern const wl_seat_listener kSeatListener;

// Puts a message on the queue pollMessage takes from.
void queueMessage(MessageType type, Window window, int x = 0, int y = 0);

}  // namespace platform::wayland
