// Numbers shared by the content generator and the renderer: where the sun
// stands, where the light map lies on the ground and where the driver's
// helmet sits in each body.
// Both sides include this one header so that they always agree.
#pragma once

namespace content {

// The sun, relative to the eye, in world units (a point 10 units away): 12
// degrees above the horizon, low enough for the scripted and free shots that
// look along the circuit toward the north-east to catch it and its flare
// every few races. The renderer draws the sun there; the generator lights
// the ground, casts the light map's shadows and brightens the sky from the
// same direction.
constexpr float kSunOffset[3] = {4.891f, 8.471f, 2.079f};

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

// The wheel hubs of a car in model units (+X right, +Y forward, +Z up), in
// wheel order: right front, left front, right rear, left rear. Family A serves
// body kinds 0 and 2, family B body kind 1.
constexpr float kWheelHubsA[4][3] = {{165.022f, 331.336f, 71.487f},
                                     {-168.752f, 331.336f, 71.487f},
                                     {162.779f, -345.997f, 73.917f},
                                     {-161.661f, -345.997f, 73.917f}};
constexpr float kWheelHubsB[4][3] = {{158.922f, 337.24f, 72.724f},
                                     {-159.85f, 337.24f, 72.724f},
                                     {156.956f, -349.112f, 73.103f},
                                     {-156.062f, -349.112f, 73.103f}};

// The rest of the helmet's position (driverOffset): x for every body, z for
// the family using wheelsA and the one using wheelsB.
constexpr float kDriverOffsetX = 0.0388f;
constexpr float kDriverOffsetZA = 129.1917f;
constexpr float kDriverOffsetZB = 133.1917f;

}  // namespace content
