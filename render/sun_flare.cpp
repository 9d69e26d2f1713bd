// Sun visibility, glow and lens flare; see sun_flare.h. The flare's geometry
// comes from flare_layout.cpp.
#include "render/sun_flare.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/flare_layout.h"
#include "gfx/overlay_space.h"
#include "gfx/render_state.h"

namespace render {
namespace {

// One textured square of half size (h × aspect, h) about the origin:
// texture (0, 0) bottom left, (0, 1) top left, (1, 1) top right, (1, 0)
// bottom right.
void drawQuad(float halfWidth, float halfHeight) {
  glBegin(GL_QUADS);
  gfx::texCoord({0, 0, 0});
  gfx::vertex({-halfWidth, -halfHeight, 0});
  gfx::texCoord({0, 1, 0});
  gfx::vertex({-halfWidth, halfHeight, 0});
  gfx::texCoord({1, 1, 0});
  gfx::vertex({halfWidth, halfHeight, 0});
  gfx::texCoord({1, 0, 0});
  gfx::vertex({halfWidth, -halfHeight, 0});
  glEnd();
}

void drawRing(const FlareRing& ring) {
  gfx::loadIdentity();
  gfx::translate(ring.point);
  gfx::scale({ring.scale, ring.scale, 1});
  gfx::colorWithAlpha({ring.colour[0], ring.colour[1], ring.colour[2]}, ring.colour[3]);
  static const maths::Vec3 kCoords[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  glBegin(GL_TRIANGLE_STRIP);
  for (int k = 0; k < 4; ++k) {
    gfx::texCoord(kCoords[k]);
    gfx::vertex(ring.corners[k]);
  }
  glEnd();
}

// The depth at the pixel of overlay point (sx, sy) in the current viewport
// (the whole drawable, or the snapshot's area); outside it there is no pixel
// of this picture to read, and the sun counts as covered.
float depthUnderSun(float sx, float sy, const gfx::OverlaySpace& space) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float fx = sx * viewport[2] / space.width;
  const float fy = sy * viewport[3] / space.height;
  if (!(fx >= 0 && fx < viewport[2] && fy >= 0 && fy < viewport[3])) return 0;
  GLfloat depth = 0;
  glReadPixels(viewport[0] + static_cast<GLint>(fx), viewport[1] + static_cast<GLint>(fy), 1, 1,
               GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}

}  // namespace

SunFlare& sunFlare() {
  static SunFlare sun;
  return sun;
}

void SunFlare::loadSun(const std::string& name) { sunTexture.load(name); }

void SunFlare::loadFlareImage(const std::string& name, int index) {
  if (index >= 0 && index < static_cast<int>(flareImages.size())) flareImages[index].load(name);
}

void SunFlare::update(float dt) { fade = stepFade(fade, visible, fadeInRate, fadeOutRate, dt); }

void SunFlare::draw(const maths::Vec3& eye, const maths::Vec3& forward) {
  const gfx::OverlaySpace& space = gfx::overlaySpace();
  gfx::pushMatrix();
  worldPosition = maths::add(eye, offset);

  // The sun's point in the overlay space, taken as lying on the far plane.
  GLdouble modelview[16], projection[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  const GLint overlayViewport[4] = {0, 0, static_cast<GLint>(space.width), static_cast<GLint>(space.height)};
  GLdouble winX = 0, winY = 0, winZ = 0;
  gluProject(worldPosition.x, worldPosition.y, worldPosition.z, modelview, projection, overlayViewport, &winX,
             &winY, &winZ);
  winZ = 1.0;

  sunTexture.bind();

  const float ahead = maths::dot(maths::normalize(offset), forward);
  if (ahead < 0) winZ = 1000;  // behind the camera: never seen

  const float sx = static_cast<float>(winX);
  const float sy = static_cast<float>(winY);
  sunX = sx;
  sunY = sy;
  // Only a pixel still at the cleared depth (sky) lets the sun through.
  visible = depthUnderSun(sx, sy, space) >= winZ;

  if (fade > 0) {
    gfx::beginOverlay2D();
    gfx::setLighting(false);
    gfx::setBlending(true);
    gfx::blendAdditive();
    gfx::colorWithAlpha({1, 1, 1}, fade * brightness);
    gfx::translate({sx, sy, 0});
    gfx::rotate({0, 0, 1}, glowTurnDegrees(sx, sy, space));
    drawQuad(glowHalfSize * glowAspect, glowHalfSize);
    gfx::endOverlay2D();
  }

  if (flareOn && ahead > 0) {
    const float alpha = flareAlpha(sx, sy, fade, space);
    gfx::setLighting(false);
    gfx::setBlending(true);
    gfx::blendAdditive();
    const FlareLayout layout = flareLayout(sx, sy, alpha, elementHalfSize, space);

    gfx::beginOverlay2D();
    flareImages[2].bind();
    for (const FlareRing& ring : layout.rings) drawRing(ring);
    for (const FlareElement& element : layout.elements) {
      gfx::loadIdentity();
      gfx::translate(element.point);
      gfx::scale({1.5f, 1.5f, 1});
      gfx::rotate({0, 0, 1}, element.turnDegrees);
      gfx::setLighting(false);
      flareImages[element.image].bind();
      gfx::colorWithAlpha({element.colour[0], element.colour[1], element.colour[2]}, element.colour[3]);
      drawQuad(element.halfSize, element.halfSize);
    }
    gfx::endOverlay2D();
  }

  gfx::setLighting(true);
  gfx::resetTextureMatrix();
  gfx::popMatrix();
}

}  // namespace render
