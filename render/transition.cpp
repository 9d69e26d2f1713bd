// The four transition styles; see transition.h.
#include "render/transition.h"

#include <GL/gl.h>

#include "render/render_state.h"

namespace render {
namespace {

const anim::Vec3 kWhite(1, 1, 1);

// A perspective view in which a 24 × 18 rectangle 15 units away exactly
// fills a 4 : 3 picture (half width 4 × 15 / 5 = 12); the picture is drawn
// with `place` setting the model-view matrix.
template <typename Place>
void drawInPerspective(Place place) {
  selectMatrix(2);
  pushMatrix();
  loadIdentity();
  glFrustum(-4, 4, -3, 3, 5, 500);
  selectMatrix(1);
  place();
  drawTexturedRect(-12, -9, 24, 18, 0);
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

  switch (style) {
    case kTransitionFade:
      colorWithAlpha(kWhite, 1 - p);
      beginOverlay2D();
      drawTexturedRect(0, 0, 800, 600, 0);
      endOverlay2D();
      break;
    case kTransitionSlide:
      colorWhite();
      beginOverlay2D();
      translate({800 * p, 0, 0});
      drawTexturedRect(0, 0, 800, 600, 0);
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
