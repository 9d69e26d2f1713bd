// The four transition styles; see transition.h.
#include "render/transition.h"

#include <GL/gl.h>

#include "gfx/overlay_space.h"
#include "gfx/render_state.h"

namespace render {
namespace {

const maths::Vec3 kWhite(1, 1, 1);

// A perspective view in which a rectangle 15 units away exactly fills the
// picture: for the 800 × 600 overlay space the frustum's near face is 8 × 6
// at distance 5 and the rectangle 24 × 18 (half width 4 × 15 / 5 = 12); a
// grown space grows both alike, so the snapshot keeps the screen's
// proportions. The picture is drawn with `place` setting the model-view
// matrix.
template <typename Place>
void drawInPerspective(Place place) {
  const gfx::OverlaySpace& space = gfx::overlaySpace();
  const double halfWidth = space.width / 200.0;    // 4 for 800 units
  const double halfHeight = space.height / 200.0;  // 3 for 600 units
  gfx::selectMatrix(gfx::MatrixStack::Projection);
  gfx::pushMatrix();
  gfx::loadIdentity();
  glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, 5, 500);
  gfx::selectMatrix(gfx::MatrixStack::ModelView);
  place();
  gfx::drawTexturedRect(static_cast<float>(-3 * halfWidth), static_cast<float>(-3 * halfHeight),
                        static_cast<float>(6 * halfWidth), static_cast<float>(6 * halfHeight), 0);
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
  // The snapshot holds the whole picture, squeezed into its square; it is
  // stretched back over the whole overlay space.
  const gfx::OverlaySpace& space = gfx::overlaySpace();

  switch (style) {
    case TransitionStyle::Fade:
      gfx::colorWithAlpha(kWhite, 1 - p);
      gfx::beginOverlay2D();
      gfx::drawTexturedRect(0, 0, space.width, space.height, 0);
      gfx::endOverlay2D();
      break;
    case TransitionStyle::Slide:
      gfx::colorWhite();
      gfx::beginOverlay2D();
      gfx::translate({space.width * p, 0, 0});
      gfx::drawTexturedRect(0, 0, space.width, space.height, 0);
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
