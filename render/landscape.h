// The static scenery around the cars: two composition scripts, the
// landscape ("land.txt", drawn before the cars) and the second scenery
// script ("test.txt", drawn after them). Both are loaded once and drawn
// every frame with the camera's view on the model-view matrix; their meshes
// are culled against the view frustum.
#pragma once

#include "content/composition_script.h"

namespace render {

content::CompositionScript& landscapeComposition();  // "land.txt"
content::CompositionScript& sceneryComposition();    // "test.txt"

// Loads "test.txt" into the scenery, then "land.txt" into the landscape.
void loadCompositions();

void drawLandscape();
void drawScenery();

}  // namespace render
