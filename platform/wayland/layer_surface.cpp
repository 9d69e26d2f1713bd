// Surfaces on the desktop's layers: made on the output a request names,
// anchored to all four edges so the compositor gives them the output's
// size, and paced by the compositor's frame callbacks, which a surface that
// cannot be seen does not get.
#include <wayland-egl.h>

#include "platform/wayland/layer_backend.h"
#include "platform/wayland/wayland_state.h"
#include "platform/wayland/layer_shell_protocol.h"

namespace platform::wayland {
namespace {

// How long a new surface may wait for the compositor's first configure, and
// a frame in one wait for the display (a termination request is looked at
// between waits).
constexpr int kConfigureWaitMs = 10000;
constexpr int kWaitSliceMs = 100;

void configure(void* data, zwlr_layer_surface_v1* layerSurface, uint32_t serial, uint32_t width, uint32_t height) {
  Surface* s = static_cast<Surface*>(data);
  zwlr_layer_surface_v1_ack_configure(layerSurface, serial);
  s->width = static_cast<int>(width);
  s->height = static_cast<int>(height);
  s->configured = true;
  if (s->eglWindow) wl_egl_window_resize(s->eglWindow, s->pixelWidth(), s->pixelHeight(), 0, 0);
}

void closed(void* data, zwlr_layer_surface_v1*) { static_cast<Surface*>(data)->closed = true; }

const zwlr_layer_surface_v1_listener kLayerSurfaceListener = {configure, closed};

void frameDone(void* data, wl_callback* callback, uint32_t) {
  Surface* s = static_cast<Surface*>(data);
  s->frameDue = true;
  if (s->frameCallback == callback) s->frameCallback = nullptr;
  wl_callback_destroy(callback);
}

const wl_callback_listener kFrameListener = {frameDone};

// The output whose top left corner is the rectangle's, else none (the
// compositor then chooses).
const Output* outputAt(const Rect& rect) {
  for (const Output& o : connection().outputs) {
    if (o.x == rect.left && o.y == rect.top) return &o;
  }
  return nullptr;
}

}  // namespace

Window createSurface(const WindowRequest& request) {
  Connection& c = connection();
  if (!c.layerShell || request.layer == DesktopLayer::Ordinary) return 0;
  auto s = std::make_unique<Surface>();
  s->handle = c.nextHandle++;
  s->layer = request.layer;
  s->mirror = request.kind == WindowKind::Mirror;
  s->surface = wl_compositor_create_surface(c.compositor);
  const Output* output = outputAt(request.rect);
  // Drawn at the output's own resolution, not its scaled-down surface size.
  s->scale = output ? output->scale : 1;
  if (s->scale > 1) wl_surface_set_buffer_scale(s->surface, s->scale);
  const bool overlay = request.layer == DesktopLayer::Overlay;
  s->layerSurface = zwlr_layer_shell_v1_get_layer_surface(
      c.layerShell, s->surface, output ? output->output : nullptr,
      overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "veltrano");
  zwlr_layer_surface_v1_add_listener(s->layerSurface, &kLayerSurfaceListener, s.get());
  zwlr_layer_surface_v1_set_anchor(s->layerSurface,
                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(s->layerSurface, 0, 0);
  // The whole output, whatever room panels keep for themselves.
  zwlr_layer_surface_v1_set_exclusive_zone(s->layerSurface, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(s->layerSurface, overlay ? 1 : 0);
  if (!overlay) {
    // Clicks and touches go through a background to the desktop.
    wl_region* nothing = wl_compositor_create_region(c.compositor);
    wl_surface_set_input_region(s->surface, nothing);
    wl_region_destroy(nothing);
  }
  wl_surface_commit(s->surface);
  Surface* made = s.get();
  c.surfaces.push_back(std::move(s));
  for (int waited = 0; !made->configured && !made->closed && waited < kConfigureWaitMs; waited += kWaitSliceMs) {
    if (!dispatchEvents(kWaitSliceMs) || terminationRequested()) break;
  }
  if (!made->configured || made->closed || made->width <= 0 || made->height <= 0) {
    destroySurface(made->handle);
    return 0;
  }
  return made->handle;
}

void destroySurface(Window window) {
  Connection& c = connection();
  for (auto it = c.surfaces.begin(); it != c.surfaces.end(); ++it) {
    Surface& s = **it;
    if (s.handle != window) continue;
    if (s.frameCallback) wl_callback_destroy(s.frameCallback);
    freeMirror(s);
    if (s.eglWindow) wl_egl_window_destroy(s.eglWindow);
    zwlr_layer_surface_v1_destroy(s.layerSurface);
    wl_surface_destroy(s.surface);
    c.surfaces.erase(it);
    // Gone from the screen before the program ends.
    if (c.display && !c.broken) wl_display_roundtrip(c.display);
    return;
  }
}

void surfaceSize(Window window, int& width, int& height) {
  width = height = 0;
  if (const Surface* s = surfaceOf(window)) {
    width = s->pixelWidth();
    height = s->pixelHeight();
  }
}

void requestFrame(Surface& surface) {
  surface.frameDue = false;
  if (surface.frameCallback) wl_callback_destroy(surface.frameCallback);
  surface.frameCallback = wl_surface_frame(surface.surface);
  wl_callback_add_listener(surface.frameCallback, &kFrameListener, &surface);
}

void waitForFrame(const Surface& surface) {
  const Connection& c = connection();
  while (!surface.frameDue && !mirrorsAwaitAPicture() && !surface.closed && c.messages.empty() &&
         !terminationRequested()) {
    if (!dispatchEvents(kWaitSliceMs)) return;
  }
}

}  // namespace platform::wayland
