// Frame composition: what each frame draws and in which order — sky,
// landscape, cars, the second composition, sun and flare, the race-restart
// transition, the overlays — and the snapshot the transition shows.
#include "shell/frame.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "anim/camera_director.h"
#include "maths/frustum.h"
#include "render/car.h"
#include "render/car_drawing.h"
#include "render/landscape.h"
#include "gfx/background_pass.h"
#include "gfx/frustum_gl.h"
#include "gfx/render_state.h"
#include "gfx/overlay_space.h"
#include "gfx/pass_timer.h"
#include "render/sun_flare.h"
#include "render/transition.h"
#include "render/text_overlay.h"
#include "shell/scene.h"
#include "shell/scene_objects.h"
#include "shell/settings.h"

namespace shell {
namespace {

// Where the overlay texts stand, in overlay units from the space's edges:
// the frame rate at the left edge below the top, the clock left of the right
// edge above the bottom.
constexpr int kFrameRateBelowTop = 40;
constexpr int kClockLeftOfRight = 280;
constexpr int kClockAboveBottom = 10;

// The material of everything lit in the scene, before a pass sets its own
// specular colour and shininess.
const gfx::Material kSceneMaterial = {
    {1, 1, 1, 1},               // diffuse
    {0, 0, 0, 0},               // ambient
    {0.009f, 0.009f, 0.001f, 1},  // specular
    56.5f,                      // shininess
};

// The sky dome about the eye. Drawn first it goes without depth test: it
// covers every pixel. Drawn after an opaque landscape it fills only the
// pixels the landscape left at the cleared depth: the same picture, without
// shading the covered pixels.
void drawSky(const maths::Vec3& eye, bool behindLandscape) {
  if (behindLandscape) {
    gfx::beginBackgroundPass();
    gfx::resetTextureUnits();
    gfx::setAlphaTest(false);
    gfx::colorWhite();
  }
  gfx::pushMatrix();
  gfx::translate(eye);
  sceneObjects().skyTexture.bind();
  if (!behindLandscape) gfx::setDepthTest(false);
  gfx::resetTextureMatrix();
  gfx::setSphereMap(false);
  gfx::setLighting(false);
  gfx::setCulling(false);
  gfx::setBlending(false);
  glCallList(sceneObjects().skyList);
  gfx::popMatrix();
  if (behindLandscape) {
    gfx::endBackgroundPass();
  } else {
    gfx::setCulling(true);
    gfx::setDepthTest(true);
  }
}

// The 3D scene from the camera, up to the sun and its flare, with the
// proportions of the drawable (whatever the viewport it is drawn into).
void drawScene() {
  gfx::setDepthWrite(true);
  glClear(GL_DEPTH_BUFFER_BIT);  // the sky dome covers every pixel
  gfx::blendAlpha();
  gfx::setMaterial(kSceneMaterial);
  gfx::loadIdentity();
  anim::CameraDirector& camera = anim::cameraDirector();
  camera.placeCamera();
  camera.apply(gfx::overlaySpace().aspect(), camera.nearPlane(anim::raceCars()));

  // Behind an opaque landscape the sky is drawn after it, into the pixels
  // the landscape left uncovered.
  const bool skyLast = render::landscapeComposition().opaque();
  if (!skyLast) {
    drawSky(camera.position, false);
    gfx::endPass(gfx::Pass::Sky);
  }

  gfx::extractFrustum(maths::viewFrustum());
  render::drawLandscape();
  gfx::endPass(gfx::Pass::Landscape);
  if (skyLast) {
    drawSky(camera.position, true);
    gfx::endPass(gfx::Pass::Sky);
  }
  gfx::resetTextureMatrix();
  gfx::resetTextureUnits();
  for (render::Car& car : render::cars()) car.prepareFrame();
  render::drawCars();
  render::drawScenery();
  gfx::endPass(gfx::Pass::Scenery);
  render::sunFlare().draw(camera.position, camera.forward);
  gfx::endPass(gfx::Pass::SunAndFlare);
}

// The overlay's text: its see-through white glyphs added to the picture as
// ever, over a thin dark edge (the glyphs darkened in, shifted a little each
// way) that keeps them readable over the red kerb and the bright sky.
void drawEdgedText(const render::TextOverlay& overlay, int x, int y) {
  constexpr int kEdge = 2;  // overlay units: one or two pixels
  gfx::blendDarken();
  gfx::colorWithAlpha(maths::Vec3(0.75f, 0.75f, 0.75f), 1.0f);
  for (int dy = -kEdge; dy <= kEdge; dy += kEdge) {
    for (int dx = -kEdge; dx <= kEdge; dx += kEdge) {
      if (dx != 0 || dy != 0) overlay.drawText(x + dx, y + dy);
    }
  }
  gfx::blendAdditive();
  gfx::colorWithAlpha(maths::Vec3(1, 1, 1), 0.5f);
  overlay.drawText(x, y);
}

}  // namespace

void drawFrame(RunScene& run, float dt, int width, int height) {
  run.width = width;  // the drawable's real size: a resized window, a HiDPI display
  run.height = height;
  gfx::setOverlaySpace(gfx::overlaySpaceFor(width, height));
  gfx::setViewport(0, 0, width, height);
  gfx::beginPasses(width, height);
  drawScene();

  float progress = 0;
  if (run.transition.advance(dt, progress)) {
    render::drawTransition(progress, sceneObjects().snapshotTexture, run.cycle.transitionStyle);
  }
  gfx::endPass(gfx::Pass::Transition);
  gfx::colorWhite();
  run.fps.frame(dt);

  const Settings& s = settings();
  render::TextOverlay& overlay = render::textOverlay();
  overlay.setNumber(run.fps.framesPerSecond());
  gfx::setLighting(false);
  // The frame rate keeps to the top left corner and the clock to the bottom
  // right, as in the 800 × 600 layout, however wide or tall the space.
  const gfx::OverlaySpace& space = gfx::overlaySpace();
  gfx::beginOverlay2D();
  overlay.font.bind();
  if (s.ShowFPS) {
    drawEdgedText(overlay, 0, static_cast<int>(std::lround(space.height)) - kFrameRateBelowTop);
  }
  overlay.setClock(s.TimeFormat == 1);
  if (s.ShowClock) {
    drawEdgedText(overlay, static_cast<int>(std::lround(space.width)) - kClockLeftOfRight,
                  kClockAboveBottom);
  }
  gfx::endOverlay2D();
  gfx::blendAlpha();
  gfx::setLighting(true);
  gfx::endPass(gfx::Pass::Overlays);
  gfx::endPasses();
  glFlush();
}

SnapshotArea snapshotArea(int width, int height) {
  const int room = kSnapshotMargin + kSnapshotSide;
  if (width >= room && height >= room) return {kSnapshotMargin, kSnapshotSide};
  const int side = width < height ? width : height;
  return {0, side < kSnapshotSide ? (side > 0 ? side : 1) : kSnapshotSide};
}

void drawSnapshot(const RunScene& run) {
  // The texture's square at the margin where the drawable holds it; in a
  // smaller one (a preview pane, a small window) the largest square at its
  // corner, scaled up to the texture's size.
  const SnapshotArea area = snapshotArea(run.width, run.height);
  gfx::setViewport(area.offset, area.offset, area.side, area.side);
  drawScene();
  gfx::colorWhite();
  glFlush();
  gfx::setTexture2D(true);
  gfx::bindTexture2D(sceneObjects().snapshotTexture);
  constexpr int kSide = kSnapshotSide;
  if (area.side == kSide) {
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, area.offset, area.offset, kSide, kSide);
  } else {
    std::vector<std::uint8_t> small(static_cast<std::size_t>(area.side) * area.side * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, area.side, area.side, GL_RGB, GL_UNSIGNED_BYTE, small.data());
    std::vector<std::uint8_t> full(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y) {
      const int sy = y * area.side / kSide;
      for (int x = 0; x < kSide; ++x) {
        const int sx = x * area.side / kSide;
        for (int c = 0; c < 3; ++c) full[(y * kSide + x) * 3 + c] = small[(sy * area.side + sx) * 3 + c];
      }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, full.data());
  }
  gfx::setViewport(0, 0, run.width, run.height);
}

}  // namespace shell
