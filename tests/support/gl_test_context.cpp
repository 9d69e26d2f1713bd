// The shared GL context of the tests; see gl_test_context.h.
#include "support/gl_test_context.h"

#include <GL/gl.h>

#include "gfx/overlay_space.h"

namespace testsupport {

platform::Window glTestWindow() {
  // The static lambda runs once per process. Later calls return the same window, or 0 again if the
  // first attempt failed, without trying again.
  static platform::Window window = [] {
    platform::WindowRequest request;
    request.kind = platform::WindowKind::Saver;
    request.title = "veltrano tests";
    request.rect = {0, 0, kGlTestSize, kGlTestSize};
    const platform::Window w = platform::createWindow(request);
    // A window that cannot get a GL context counts as no display at all.
    if (w == 0 || !platform::createGlContext(w)) return platform::Window(0);
    platform::showWindow(w, false);
    platform::setSwapInterval(0);
    // The context's first state, restored before every test: where all tests
    // run in one process (the Windows build), none inherits another's state.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    return w;
  }();
  // The first call also resets state, so every test that asks for the window starts from the saved
  // first state.
  if (window != 0) resetGlState();
  return window;
}

std::vector<std::uint8_t> readPixels(int x, int y, int width, int height) {
  // Four bytes per pixel. Pack alignment 1 keeps the rows tightly packed, so this size is exact
  // for any width.
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

void resetGlState() {
  GLint depth = 0;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
  // Popping every level returns to the state pushed at creation, and pushing it again keeps that
  // copy on the stack for the next reset.
  if (depth > 0) {
    while (depth-- > 0) glPopAttrib();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
  }
  glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
  if (depth > 0) {
    while (depth-- > 0) glPopClientAttrib();
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  }
  gfx::setOverlaySpace(gfx::OverlaySpace{});
  glViewport(0, 0, kGlTestSize, kGlTestSize);
  for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
    glMatrixMode(mode);
    glLoadIdentity();
  }
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  // The clear values are set first, so this clear leaves the back buffer opaque black with depth
  // 1.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace testsupport
