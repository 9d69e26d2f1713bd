// The still frame shown while the scene loads: "load.jpg" centred on a
// cleared screen, a 200 × 50 picture in the 800 × 600 overlay space.
#pragma once

namespace render {

// Builds the unit quad list and loads the picture.
void prepareLoadingScreen();

// Draws the loading frame and presents it.
void drawLoadingScreen();

}  // namespace render
