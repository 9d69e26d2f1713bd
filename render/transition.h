// The race-restart transition: for two seconds after a restart the snapshot
// of the old race's last view is drawn over the new race and taken away in
// one of four styles — faded out, slid off to the right, tumbled, or spun
// away while receding and fading.
#pragma once

#include <cstdint>

namespace render {

enum class TransitionStyle { Fade, Slide, Tumble, Spin };
constexpr int kTransitionStyleCount = 4;

// The style a random draw 0 … 3 names.
constexpr TransitionStyle transitionStyleFrom(int index) { return static_cast<TransitionStyle>(index); }

// Degrees the tumbling picture turns about (1, 1, 0) over the transition.
constexpr float kTumbleDegrees = 120;

// Draws the snapshot (a texture name) at progress p (0 … 1) in `style`.
// Tumble and Spin replace the model-view matrix (whoever draws next loads its own). Ends with lighting
// on, additive blending chosen and depth testing on.
void drawTransition(float p, std::uint32_t snapshotTexture, TransitionStyle style);

}  // namespace render
