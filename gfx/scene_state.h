// The OpenGL state that holds for the whole saver run unless a drawing step
// changes it: depth test, the two lights, the light model, colour material,
// blending function, clear colour and an initial projection.
#pragma once

namespace gfx {

// Sets the scene-wide state with the context current. Does not touch gamma.
void initSceneState();

}  // namespace gfx
