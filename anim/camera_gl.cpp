// Loads the camera director's projection and view into OpenGL.
#include "anim/camera_director.h"
#include "gfx/render_state.h"

namespace anim {

void CameraDirector::apply(double aspect, double nearPlane) {
  placeCamera();
  gfx::loadPerspective(verticalFovFor(fov, aspect), aspect, nearPlane, kCameraFar);
  gfx::selectMatrix(gfx::MatrixStack::ModelView);
  gfx::lookAt(position, maths::add(position, forward), up);
}

}  // namespace anim
