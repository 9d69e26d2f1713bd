// The loading screen; see loading_screen.h.
#include "render/loading_screen.h"

#include <GL/gl.h>

#include "data/texture.h"
#include "platform/platform.h"
#include "gfx/overlay_space.h"
#include "gfx/render_state.h"

namespace render {
namespace {

GLuint g_unitQuad = 0;
data::Texture g_loadingImage;

}  // namespace

void prepareLoadingScreen() {
  // drawLoadingScreen replays this list, so this must run first, with a GL context current.
  g_unitQuad = glGenLists(1);
  glNewList(g_unitQuad, GL_COMPILE);
  // The strip order (−1,−1), (−1,1), (1,−1), (1,1) makes two triangles covering −1 … 1, with the
  // texture running 0 … 1 across them.
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0, 0);
  glVertex3f(-1, -1, 0);
  glTexCoord2f(0, 1);
  glVertex3f(-1, 1, 0);
  glTexCoord2f(1, 0);
  glVertex3f(1, -1, 0);
  glTexCoord2f(1, 1);
  glVertex3f(1, 1, 0);
  glEnd();
  glEndList();
  glFinish();
  g_loadingImage.load("load.jpg");
}

void drawLoadingScreen() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gfx::setLighting(false);
  gfx::beginOverlay2D();
  gfx::colorWhite();
  g_loadingImage.bind();
  const gfx::OverlaySpace& space = gfx::overlaySpace();
  gfx::translate(maths::Vec3(space.width / 2, space.height / 2, 0));
  // The quad's half extents become 100 × 25, so in an 800 × 600 space it spans x 300 … 500 and y
  // 275 … 325.
  gfx::scale(maths::Vec3(100, 25, 1));
  glCallList(g_unitQuad);
  gfx::setLighting(true);
  glFinish();
  gfx::endOverlay2D();
  platform::swapBuffers();
}

}  // namespace render
