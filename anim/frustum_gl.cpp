// Extracts the view frustum from OpenGL's current matrices.
#include <GL/gl.h>

#include "anim/frustum.h"

namespace anim {

void Frustum::extractPlanes() {
  Matrix4 projection, modelview;
  glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
  extractPlanes(projection, modelview);
}

}  // namespace anim
