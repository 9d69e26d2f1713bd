// Sun visibility, glow and lens flare; see sun_flare.h. The flare's geometry
// comes from flare_layout.cpp.
#include "render/sun_flare.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/flare_layout.h"
#include "render/overlay_space.h"
#include "render/render_state.h"

namespace render {
namespace {

// One textured square of half size (h × aspect, h) about the origin:
// texture (0, 0) bottom left, (0, 1) top left, (1, 1) top right, (1, 0)
// bottom right.
void drawQuad(float halfWidth, float halfHeight) {
  glBegin(GL_QUADS);
  texCoord({0, 0, 0});
  vertex({-halfWidth, -halfHeight, 0});
  texCoord({0, 1, 0});
  vertex({-halfWidth, halfHeight, 0});
  texCoord({1, 1, 0});
  vertex({halfWidth, halfHeight, 0});
  texCoord({1, 0, 0});
  vertex({halfWidth, -halfHeight, 0});
  glEnd();
}

void drawRing(const FlareRing& ring) {
  loadIdentity();
  translate(ring.point);
  scale({ring.scale, ring.scale, 1});
  colorWithAlpha({ring.colour[0], ring.colour[1], ring.colour[2]}, ring.colour[3]);
  static const anim::Vec3 kCoords[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  glBegin(GL_TRIANGLE_STRIP);
  for (int k = 0; k < 4; ++k) {
    texCoord(kCoords[k]);
    vertex(ring.corners[k]);
  }
  glEnd();
}

// The depth at the pixel of overlay point (sx, sy) in the current viewport
// (the whole drawable, or the snapshot's area); outside it there is no pixel
// of this picture to read, and the sun counts as covered.
float depthUnderSun(float sx, float sy, const OverlaySpace& space) {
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

void SunFlare::draw(const anim::Vec3& eye, const anim::Vec3& forward) {
  const OverlaySpace& space = overlaySpace();
  pushMatrix();
  worldPosition = anim::add(eye, offset);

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

  const float ahead = anim::dot(anim::normalize(offset), forward);
  if (ahead < 0) winZ = 1000;  // behind the camera: never seen

  const float sx = static_cast<float>(winX);
  const float sy = static_cast<float>(winY);
  sunX = sx;
  sunY = sy;
  // Only a pixel still at the cleared depth (sky) lets the sun through.
  visible = depthUnderSun(sx, sy, space) >= winZ;

  if (fade > 0) {
    beginOverlay2D();
    setLighting(false);
    setBlending(true);
    blendAdditive();
    colorWithAlpha({1, 1, 1}, fade * brightness);
    translate({sx, sy, 0});
    rotate({0, 0, 1}, glowTurnDegrees(sx, sy, space));
    drawQuad(glowHalfSize * glowAspect, glowHalfSize);
    endOverlay2D();
  }

  if (flareOn && ahead > 0) {
    const float alpha = flareAlpha(sx, sy, fade, space);
    setLighting(false);
    setBlending(true);
    blendAdditive();
    const FlareLayout layout = flareLayout(sx, sy, alpha, elementHalfSize, space);

    beginOverlay2D();
    flareImages[2].bind();
    for (const FlareRing& ring : layout.rings) drawRing(ring);
    for (const FlareElement& element : layout.elements) {
      loadIdentity();
      translate(element.point);
      scale({1.5f, 1.5f, 1});
      rotate({0, 0, 1}, element.turnDegrees);
      setLighting(false);
      flareImages[element.image].bind();
      colorWithAlpha({element.colour[0], element.colour[1], element.colour[2]}, element.colour[3]);
      drawQuad(element.halfSize, element.halfSize);
    }
    endOverlay2D();
  }

  setLighting(true);
  resetTextureMatrix();
  popMatrix();
}

}  // namespace render
