// Choosing the full-screen mode; see mode_choice.h.
#include "platform/mode_choice.h"

namespace platform {

int chooseFullScreenMode(const std::vector<DisplayMode>& offered, const DisplayMode& desktop,
                         const DisplayMode& wanted) {
  int best = -1;
  bool bestHasDepth = false;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const DisplayMode& m = offered[i];
    if (m.width != wanted.width || m.height != wanted.height) continue;
    // A wanted depth of zero or less accepts any depth, so every size match then counts as having
    // it.
    const bool hasDepth = wanted.bitsPerPixel <= 0 || m.bitsPerPixel == wanted.bitsPerPixel;
    // The wanted depth outranks refresh rate. Among modes equal on depth, the higher refresh wins,
    // and a tie keeps the earlier index.
    const bool better = best < 0 || (hasDepth && !bestHasDepth) ||
                        (hasDepth == bestHasDepth && m.refreshRate > offered[static_cast<std::size_t>(best)].refreshRate);
    if (better) {
      best = static_cast<int>(i);
      bestHasDepth = hasDepth;
    }
  }
  const bool desktopHasSize = desktop.width == wanted.width && desktop.height == wanted.height;
  const bool desktopHasDepth = wanted.bitsPerPixel <= 0 || desktop.bitsPerPixel == wanted.bitsPerPixel;
  // Example: wanting 1920×1080 at 32 bits on a 24-bit 1920×1080 desktop switches only when some
  // offered 1920×1080 mode has 32 bits.
  if (desktopHasSize && (desktopHasDepth || !bestHasDepth)) return -1;
  return best;
}

}  // namespace platform
