// Extracts the view frustum from OpenGL's current matrices.
#include "gfx/frustum_gl.h"

#include <GL/gl.h>

namespace gfx {

void extractFrustum(maths::Frustum& frustum) {
  maths::Matrix4 projection, modelview;
  glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
  frustum.extractPlanes(projection, modelview);
}

}  // namespace gfx
