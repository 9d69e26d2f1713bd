// The four transition styles; see transition.h.
#include "render/transition.h"

#include <GL/gl.h>

#include "gfx/overlay_space.h"
#include "gfx/render_state.h"

namespace render {
namespace {

const maths::Vec3 kWhite(1, 1, 1);

// The perspective styles' view: the near and far planes, and the distance
// at which the picture fills the view, in the view's units; the overlay
// units the near face's half extents are worth.
constexpr double kNearPlane = 5;
constexpr double kFarPlane = 500;
constexpr float kPictureDistance = 15;
constexpr double kOverlayUnitsPerNearUnit = 100;
// The spin style: how far the picture falls back and how far it turns
// (degrees) over the transition.
constexpr float kSpinFallBack = 40;
constexpr float kSpinDegrees = 180;

// A perspective view in which a rectangle 15 units away exactly fills the
// picture: for the 800 × 600 overlay space the frustum's near face is 8 × 6
// at distance 5 and the rectangle 24 × 18 (half width 4 × 15 / 5 = 12); a
// grown space grows both alike, so the snapshot keeps the screen's
// proportions. The picture is drawn with `place` setting the model-view
// matrix.
template <typename Place>
void drawInPerspective(Place place) {
  const gfx::OverlaySpace& space = gfx::overlaySpace();
  const double halfWidth = space.width / 2 / kOverlayUnitsPerNearUnit;    // 4 for 800 units
  const double halfHeight = space.height / 2 / kOverlayUnitsPerNearUnit;  // 3 for 600 units
  gfx::selectMatrix(gfx::MatrixStack::Projection);
  gfx::pushMatrix();
  gfx::loadIdentity();
  glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, kNearPlane, kFarPlane);
  gfx::selectMatrix(gfx::MatrixStack::ModelView);
  place();
  const double reach = kPictureDistance / kNearPlane;  // the picture's size over the near face's
  gfx::drawTexturedRect(static_cast<float>(-reach * halfWidth), static_cast<float>(-reach * halfHeight),
                        static_cast<float>(2 * reach * halfWidth),
                        static_cast<float>(2 * reach * halfHeight), 0);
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
        gfx::translate({0, 0, -kPictureDistance});
        gfx::rotate({1, 1, 0}, kTumbleDegrees * p);
      });
      break;
    case TransitionStyle::Spin:
      drawInPerspective([p] {
        gfx::colorWithAlpha(kWhite, 1 - p);
        gfx::loadIdentity();
        gfx::translate({0, 0, -kPictureDistance - kSpinFallBack * p});
        gfx::rotate({0, 0, 1}, kSpinDegrees * p);
      });
      break;
  }

  gfx::setLighting(true);
  gfx::blendAdditive();
  gfx::setDepthTest(true);
}

}  // namespace render
