// Numbers shared by the content generator and the renderer: where the light
// map lies on the ground and where the driver's helmet sits in each body.
// Both sides include this one header so that they always agree.
#pragma once

namespace content {

// The light map "textures\lmap.jpg" (1024 × 1024) covers the rectangle of the
// XY plane of width kLightMapWidth and height kLightMapHeight centred on
// (kLightMapCentreX, kLightMapCentreY), in world units.
constexpr int kLightMapSize = 1024;
constexpr float kLightMapHeight = 306.049f;
constexpr float kLightMapCentreX = 36.631f;
constexpr float kLightMapWidth = 380.0f;     // chosen with the circuit
constexpr float kLightMapCentreY = 8.0f;      // chosen with the circuit

// The y of the helmet's position (driverOffset) in model units, for the body
// family using wheelsA (kinds 0 and 2) and the one using wheelsB (kind 1).
// The bodies open their cockpits around these: the helmet sits towards the
// back of the opening, just ahead of the airbox.
constexpr float kDriverOffsetYA = -45.0f;
constexpr float kDriverOffsetYB = -48.0f;

}  // namespace content
