// The background pass; see background_pass.h.
#include "gfx/background_pass.h"

#include <GL/gl.h>

namespace gfx {

void beginBackgroundPass() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDepthRange(1.0, 1.0);
}

void endBackgroundPass() { glPopAttrib(); }

}  // namespace gfx
