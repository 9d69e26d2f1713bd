// The gamma ramp on X11, through XRandR's per-CRTC gamma: SDL 2 has none on
// X11. A window's ramp is that of every CRTC (output) its area touches. The
// ramps found there are kept at full size, so that setting back the
// 256-entry ramp read from an output restores it exactly, whatever its size.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_video.h"

// After our headers: X11 defines macros such as None.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform {
namespace {

struct FoundRamp {
  std::vector<unsigned short> red, green, blue;  // the CRTC's own size
  GammaRamp sampled{};                           // as getGammaRamp reported it
};

std::map<RRCrtc, FoundRamp> g_found;

struct Target {
  Display* display = nullptr;
  std::vector<RRCrtc> crtcs;
};

// The CRTCs showing the window, on SDL's own connection.
Target targetOf(Window window) {
  Target target;
  SDL_Window* w = SDL_GetWindowFromID(static_cast<Uint32>(window));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return target;
  Display* display = info.info.x11.display;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
      (major == 1 && minor < 2)) {
    return target;
  }
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &width, &height);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return target;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (!crtc) continue;
    const bool shows = crtc->mode != 0 && crtc->x < x + width && x < crtc->x + static_cast<int>(crtc->width) &&
                       crtc->y < y + height && y < crtc->y + static_cast<int>(crtc->height);
    if (shows && XRRGetCrtcGammaSize(display, resources->crtcs[i]) > 1) target.crtcs.push_back(resources->crtcs[i]);
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  target.display = display;
  return target;
}

// Entry k of 256 taken from a ramp of `size` entries, and back.
void sample(const unsigned short* from, int size, std::uint16_t (&to)[256]) {
  for (int k = 0; k < 256; ++k) to[k] = from[static_cast<long>(k) * size / 256];
}
void spread(const std::uint16_t (&from)[256], int size, unsigned short* to) {
  for (int i = 0; i < size; ++i) to[i] = from[static_cast<long>(i) * 256 / size];
}

bool remember(Display* display, RRCrtc crtc) {
  if (g_found.count(crtc)) return true;
  XRRCrtcGamma* gamma = XRRGetCrtcGamma(display, crtc);
  if (!gamma) return false;
  FoundRamp found;
  found.red.assign(gamma->red, gamma->red + gamma->size);
  found.green.assign(gamma->green, gamma->green + gamma->size);
  found.blue.assign(gamma->blue, gamma->blue + gamma->size);
  sample(gamma->red, gamma->size, found.sampled.red);
  sample(gamma->green, gamma->size, found.sampled.green);
  sample(gamma->blue, gamma->size, found.sampled.blue);
  XRRFreeGamma(gamma);
  g_found[crtc] = found;
  return true;
}

}  // namespace

bool getGammaRamp(Window window, GammaRamp& ramp) {
  const Target target = targetOf(window);
  bool read = false;
  for (RRCrtc crtc : target.crtcs) {
    if (!remember(target.display, crtc)) continue;
    if (!read) ramp = g_found[crtc].sampled;
    read = true;
  }
  return read;
}

bool setGammaRamp(Window window, const GammaRamp& ramp) {
  const Target target = targetOf(window);
  bool set = false;
  for (RRCrtc crtc : target.crtcs) {
    remember(target.display, crtc);
    const int size = XRRGetCrtcGammaSize(target.display, crtc);
    XRRCrtcGamma* gamma = XRRAllocGamma(size);
    if (!gamma) continue;
    const auto found = g_found.find(crtc);
    const bool original = found != g_found.end() && found->second.red.size() == static_cast<std::size_t>(size) &&
                          std::memcmp(&found->second.sampled, &ramp, sizeof ramp) == 0;
    if (original) {
      std::copy(found->second.red.begin(), found->second.red.end(), gamma->red);
      std::copy(found->second.green.begin(), found->second.green.end(), gamma->green);
      std::copy(found->second.blue.begin(), found->second.blue.end(), gamma->blue);
    } else {
      spread(ramp.red, size, gamma->red);
      spread(ramp.green, size, gamma->green);
      spread(ramp.blue, size, gamma->blue);
    }
    XRRSetCrtcGamma(target.display, crtc, gamma);
    XRRFreeGamma(gamma);
    set = true;
  }
  if (target.display) XFlush(target.display);
  return set;
}

}  // namespace platform
