// The four transition styles; see transition.h.
#include "render/transition.h"

#include <GL/gl.h>

#include "gfx/render_state.h"

namespace render {
namespace {

const maths::Vec3 kWhite(1, 1, 1);

// A perspective view in which a 24 × 18 rectangle 15 units away exactly
// fills a 4 : 3 picture (half width 4 × 15 / 5 = 12); the picture is drawn
// with `place` setting the model-view matrix.
template <typename Place>
void drawInPerspective(Place place) {
  gfx::selectMatrix(gfx::MatrixStack::Projection);
  gfx::pushMatrix();
  gfx::loadIdentity();
  glFrustum(-4, 4, -3, 3, 5, 500);
  gfx::selectMatrix(gfx::MatrixStack::ModelView);
  place();
  gfx::drawTexturedRect(-12, -9, 24, 18, 0);
  gfx::selectMatrix(gfx::MatrixStack::Projection);
  gfx::popMatrix();
  gfx::selectMatrix(gfx::MatrixStack::ModelView);
}

}  // namespace

void drawTransition(float p, std::uint32_t snapshotTexture, TransitionStyle style) {
  gfx::setDepthTest(false);
  gfx::blendAlpha();
  gfx::setLighting(false);
  // The snapshot is a plain 2D texture on unit 0, whatever the scenery left.
  gfx::useTextureUnit(0);
  glBindTexture(GL_TEXTURE_2D, snapshotTexture);
  // The fading styles need blending; the others draw opaque with alpha 1.
  gfx::setBlending(true);

  switch (style) {
    case TransitionStyle::Fade:
      gfx::colorWithAlpha(kWhite, 1 - p);
      gfx::beginOverlay2D();
      gfx::drawTexturedRect(0, 0, 800, 600, 0);
      gfx::endOverlay2D();
      break;
    case TransitionStyle::Slide:
      gfx::colorWhite();
      gfx::beginOverlay2D();
      gfx::translate({800 * p, 0, 0});
      gfx::drawTexturedRect(0, 0, 800, 600, 0);
      gfx::endOverlay2D();
      break;
    case TransitionStyle::Tumble:
      drawInPerspective([p] {
        gfx::colorWhite();
        gfx::loadIdentity();
        gfx::translate({0, 0, -15});
        gfx::rotate({1, 1, 0}, kTumbleDegrees * p);
      });
      break;
    case TransitionStyle::Spin:
      drawInPerspective([p] {
        gfx::colorWithAlpha(kWhite, 1 - p);
        gfx::loadIdentity();
        gfx::translate({0, 0, -15 - 40 * p});
        gfx::rotate({0, 0, 1}, 180 * p);
      });
      break;
  }

  gfx::setLighting(true);
  gfx::blendAdditive();
  gfx::setDepthTest(true);
}

}  // namespace render
