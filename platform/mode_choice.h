// Which of a display's modes a full-screen saver window asks for.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace platform {

// The index in `offered` of the mode to switch to for `wanted` (width,
// height and bits per pixel), or -1 to stay in the desktop's mode. The size
// must match exactly; of the matching modes, the one with the wanted depth
// (where offered) and then the highest refresh rate. No switch when the
// desktop already is that size and depth, or has the size and no mode
// offers the depth.
int chooseFullScreenMode(const std::vector<DisplayMode>& offered, const DisplayMode& desktop,
                         const DisplayMode& wanted);

}  // namespace platform
