// Loads the camera director's projection and view into OpenGL.
#include "anim/camera_director.h"
#include "gfx/render_state.h"

namespace anim {

void CameraDirector::apply(double aspect) {
  placeCamera();
  gfx::loadPerspective(verticalFovFor(fov, aspect), aspect, kCameraNear, kCameraFar);
  gfx::selectMatrix(gfx::MatrixStack::ModelView);
  gfx::lookAt(position, maths::add(position, forward), up);
}

}  // namespace anim
