// A real OpenGL context for tests: a small shown window made through the
// platform layer (under Xvfb in CI, drawn by Mesa's llvmpipe). One context
// lives for the whole test process; each test gets it current and cleared.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace testsupport {

// Makes (once) and returns the test window holding the current GL context;
// 0 when no display is available.
platform::Window glTestWindow();

// Width and height of the test window's drawable, in pixels.
constexpr int kGlTestSize = 256;

// Reads the back buffer's RGBA pixels (bottom row first), after glFinish.
std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

// Resets the GL state a test may have changed: every attribute back to the
// context's first state, matrices to identity, the viewport to the whole
// window, the overlay space to 800 × 600.
void resetGlState();

}  // namespace testsupport
