// The sun and its lens flare. The sun sits in a fixed direction from the
// eye; each frame its point is projected into the overlay space
// (overlay_space.h) and one depth sample at the matching pixel of the
// viewport tells whether sky shows
// there. The glow fades in while the sun is seen and out while it is hidden
// (a full fade takes 1/6 s); while the sun is ahead of the camera, three
// rings and 23 small elements are drawn along the line from the sun through
// the picture's centre. Everything is drawn additively in the overlay
// space, over the finished 3D scene.
#pragma once

#include <array>
#include <string>

#include "maths/vec3.h"
#include "content/content_constants.h"
#include "data/texture.h"

namespace render {

class SunFlare {
 public:
  virtual ~SunFlare() = default;

  // Texture::load into sunTexture / flareImages[index] (index 0 … 2).
  void loadSun(const std::string& name);
  void loadFlareImage(const std::string& name, int index);

  // The fade step for a frame of dt seconds, from the visibility found by
  // the previous draw.
  void update(float dt);

  // Visibility test, glow and flare, with the camera's view on the matrices
  // and the viewport the picture is drawn into. eye: the camera's position;
  // forward: its view direction.
  void draw(const maths::Vec3& eye, const maths::Vec3& forward);

  float fade = 0;               // glow brightness, 0 … 1
  float glowHalfSize = 400;     // overlay units
  float elementHalfSize = 200;  // overlay units
  float fadeInRate = 6;         // per second
  float fadeOutRate = 6;        // per second
  float glowAspect = 1;         // horizontal stretch of the glow
  float brightness = 1;         // extra factor on the glow's alpha
  bool visible = false;         // this frame's depth test
  bool flareOn = false;         // set once the flare images are loaded
  // Sun relative to the eye, world units: the content's sun, so the glow
  // stands where the sky is brightest and the shadows point away from it.
  maths::Vec3 offset{content::kSunOffset[0], content::kSunOffset[1], content::kSunOffset[2]};
  maths::Vec3 worldPosition = offset;  // eye + offset, this frame
  data::Texture sunTexture;
  std::array<data::Texture, 3> flareImages;

  // Where this frame's sun point fell in the overlay space (after draw).
  float sunX = 0, sunY = 0;
};

// The one sun.
SunFlare& sunFlare();

}  // namespace render
