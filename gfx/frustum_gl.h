// The view frustum as OpenGL's current matrices define it.
#pragma once

#include "maths/frustum.h"

namespace gfx {

// Rebuilds the frustum's planes from the current projection and model-view
// matrices of the current context.
void extractFrustum(maths::Frustum& frustum);

}  // namespace gfx
