// Drawing the cars: each frame's visibility and light sampling per car, and
// the passes that put all 18 on screen — a blended shadow under every car,
// then, for the cars in view, the lit body with its light tint, the additive
// chrome reflection, the tyres, the rims and the driver's helmet with its
// own chrome. The camera's view must be on the model-view matrix.
#pragma once

#include "render/car.h"

namespace render {

// Body scale (world units per model unit) and shadow scale.
constexpr float kCarScale = 0.0011f;
constexpr float kShadowScale = 0.003f;

// Multiplies the current matrix by the car's placement: move to the pose's
// origin, turn onto its right, forward and up axes, scale by `scale`.
void applyCarTransform(const Car& car, float scale);

// Inside the car's placement: moves to wheel k's hub and turns it (steering,
// the half turn of the right-hand wheels, and the spin).
void applyWheelTransform(const Car& car, int wheel);

// The shadow pass and the five material passes for all cars (after
// prepareFrame for every car). Ends with lighting, blending and the second
// texture unit off, depth writes on and the colour white.
void drawCars();

}  // namespace render
