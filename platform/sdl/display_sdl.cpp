// Display devices and modes of the SDL back end; on the desktop's layers,
// the compositor's outputs as the Wayland layer back end reads them.
#include <SDL.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_video.h"
#include "platform/wayland/layer_backend.h"

namespace platform {
namespace sdl {

DisplayMode fromSdlMode(const SDL_DisplayMode& m) {
  DisplayMode mode;
  mode.width = m.w;
  mode.height = m.h;
  // Desktop formats keep 24 bits of colour in 32-bit pixels; report the pixel size.
  const int bytes = SDL_BYTESPERPIXEL(m.format);
  mode.bitsPerPixel = bytes > 0 ? bytes * 8 : static_cast<int>(SDL_BITSPERPIXEL(m.format));
  mode.refreshRate = m.refresh_rate;
  return mode;
}

// SDL names a Wayland output by its description ("Headless output 2"); the
// compositor's own name ("HEADLESS-2", "DP-1") is what users know it by, and
// what --output takes. Where the compositor tells them (those with the layer
// shell), each output is named so, matched by its place on the desktop.
void nameAsTheCompositorDoes(std::vector<DisplayDevice>& devices) {
  std::string problem;
  if (!onWayland() || !wayland::connect(problem)) return;
  for (const DisplayDevice& output : wayland::outputs()) {
    for (DisplayDevice& device : devices) {
      if (device.attachedToDesktop && device.desktopX == output.desktopX && device.desktopY == output.desktopY)
        device.adapterName = output.adapterName;
    }
  }
}

}  // namespace sdl

std::vector<DisplayDevice> displayDevices() {
  if (wayland::selected()) return wayland::outputs();
  std::vector<DisplayDevice> devices;
  if (!sdl::ensureVideo()) return devices;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    DisplayDevice device;
    const char* name = SDL_GetDisplayName(i);
    device.adapterName = name ? name : "";
    device.monitorName = device.adapterName;
    SDL_Rect bounds;
    SDL_DisplayMode current;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_GetCurrentDisplayMode(i, &current) == 0) {
      device.attachedToDesktop = true;
      device.primary = i == 0;
      device.currentMode = sdl::fromSdlMode(current);
      device.desktopX = bounds.x;
      device.desktopY = bounds.y;
      device.monitor = static_cast<std::uintptr_t>(i + 1);
    }
    devices.push_back(device);
  }
  sdl::nameAsTheCompositorDoes(devices);
  return devices;
}

bool desktopMode(DisplayMode& mode) {
  if (wayland::selected()) {
    const std::vector<DisplayDevice> outputs = wayland::outputs();
    if (outputs.empty()) return false;
    mode = outputs.front().currentMode;
    return true;
  }
  if (!sdl::ensureVideo()) return false;
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
  mode = sdl::fromSdlMode(m);
  return true;
}

std::vector<DisplayMode> displayModes() {
  std::vector<DisplayMode> modes;
  if (wayland::selected()) {
    DisplayMode mode;
    if (desktopMode(mode)) modes.push_back(mode);
    return modes;
  }
  if (!sdl::ensureVideo()) return modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) == 0) modes.push_back(sdl::fromSdlMode(m));
  }
  return modes;
}

}  // namespace platform
