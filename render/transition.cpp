// The four transition styles; see transition.h.
#include "render/transition.h"

#include <GL/gl.h>

#include "render/overlay_space.h"
#include "render/render_state.h"

namespace render {
namespace {

const anim::Vec3 kWhite(1, 1, 1);

// A perspective view in which a rectangle 15 units away exactly fills the
// picture: for the 800 × 600 overlay space the frustum's near face is 8 × 6
// at distance 5 and the rectangle 24 × 18 (half width 4 × 15 / 5 = 12); a
// grown space grows both alike, so the snapshot keeps the screen's
// proportions. The picture is drawn with `place` setting the model-view
// matrix.
template <typename Place>
void drawInPerspective(Place place) {
  const OverlaySpace& space = overlaySpace();
  const double halfWidth = space.width / 200.0;   // 4 for 800 units
  const double halfHeight = space.height / 200.0; // 3 for 600 units
  selectMatrix(2);
  pushMatrix();
  loadIdentity();
  glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, 5, 500);
  selectMatrix(1);
  place();
  drawTexturedRect(static_cast<float>(-3 * halfWidth), static_cast<float>(-3 * halfHeight),
                   static_cast<float>(6 * halfWidth), static_cast<float>(6 * halfHeight), 0);
  selectMatrix(2);
  popMatrix();
  selectMatrix(1);
}

}  // namespace

void drawTransition(float p, std::uint32_t snapshotTexture, int style) {
  setDepthTest(false);
  blendAlpha();
  setLighting(false);
  // The snapshot is a plain 2D texture on unit 0, whatever the scenery left.
  useTextureUnit(0);
  glBindTexture(GL_TEXTURE_2D, snapshotTexture);
  // The fading styles need blending; the others draw opaque with alpha 1.
  setBlending(true);
  // The snapshot holds the whole picture, squeezed into its square; it is
  // stretched back over the whole overlay space.
  const OverlaySpace& space = overlaySpace();

  switch (style) {
    case kTransitionFade:
      colorWithAlpha(kWhite, 1 - p);
      beginOverlay2D();
      drawTexturedRect(0, 0, space.width, space.height, 0);
      endOverlay2D();
      break;
    case kTransitionSlide:
      colorWhite();
      beginOverlay2D();
      translate({space.width * p, 0, 0});
      drawTexturedRect(0, 0, space.width, space.height, 0);
      endOverlay2D();
      break;
    case kTransitionTumble:
      drawInPerspective([p] {
        colorWhite();
        loadIdentity();
        translate({0, 0, -15});
        rotate({1, 1, 0}, kTumbleDegrees * p);
      });
      break;
    case kTransitionSpin:
      drawInPerspective([p] {
        colorWithAlpha(kWhite, 1 - p);
        loadIdentity();
        translate({0, 0, -15 - 40 * p});
        rotate({0, 0, 1}, 180 * p);
      });
      break;
    default:
      break;
  }

  setLighting(true);
  blendAdditive();
  setDepthTest(true);
}

}  // namespace render
