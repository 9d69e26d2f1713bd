// Loads the camera director's projection and view into OpenGL.
#include <GL/gl.h>
#include <GL/glu.h>

#include "anim/camera_director.h"

namespace anim {

void CameraDirector::apply(double aspect, double nearPlane) {
  placeCamera();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(verticalFovFor(fov, aspect), aspect, nearPlane, kCameraFar);
  glMatrixMode(GL_MODELVIEW);
  gluLookAt(position.x, position.y, position.z, position.x + forward.x, position.y + forward.y,
            position.z + forward.z, up.x, up.y, up.z);
}

}  // namespace anim
