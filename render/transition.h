// The race-restart transition: for two seconds after a restart the snapshot
// of the old race's last view is drawn over the new race and taken away in
// one of four styles — faded out, slid off to the right, tumbled, or spun
// away while receding and fading.
#pragma once

#include <cstdint>

namespace render {

constexpr int kTransitionStyleCount = 4;
constexpr int kTransitionFade = 0;
constexpr int kTransitionSlide = 1;
constexpr int kTransitionTumble = 2;
constexpr int kTransitionSpin = 3;

// Degrees the tumbling picture turns about (1, 1, 0) over the transition.
constexpr float kTumbleDegrees = 120;

// Draws the snapshot (a texture name) at progress p (0 … 1) in `style`;
// any style outside 0 … 3 draws nothing. Styles 2 and 3 replace the
// model-view matrix (whoever draws next loads its own). Ends with lighting
// on, additive blending chosen and depth testing on.
void drawTransition(float p, std::uint32_t snapshotTexture, int style);

}  // namespace render
