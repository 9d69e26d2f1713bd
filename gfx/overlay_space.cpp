// The overlay space for the drawable's proportions; see overlay_space.h.
#include "gfx/overlay_space.h"

namespace gfx {
namespace {

OverlaySpace g_space;

}  // namespace

OverlaySpace overlaySpaceFor(int pixelWidth, int pixelHeight) {
  OverlaySpace space;
  if (pixelWidth <= 0 || pixelHeight <= 0) return space;
  // Compare w × 600 with h × 800 in integers so that an exact 4 × 3 drawable
  // keeps the 800 × 600 space to the last bit.
  const long long wide = static_cast<long long>(pixelWidth) * 3;
  const long long high = static_cast<long long>(pixelHeight) * 4;
  if (wide > high) {
    space.width = static_cast<float>(kLayoutHeight * static_cast<double>(pixelWidth) / pixelHeight);
  } else if (wide < high) {
    space.height = static_cast<float>(kLayoutWidth * static_cast<double>(pixelHeight) / pixelWidth);
  }
  return space;
}

void setOverlaySpace(const OverlaySpace& space) { g_space = space; }

const OverlaySpace& overlaySpace() { return g_space; }

}  // namespace gfx
