// Lettering for the car art (sponsor names, race numbers, tyre markings): a
// small stroke font of capitals, digits and a few signs, drawn by distance
// to its strokes so that it comes out smooth at any size and angle.
#pragma once

#include <string>

#include "kit/content_kit.h"

namespace contentgen {

// A line of text placed in some 2D frame (model units, pixels, anything):
// `origin` is the left end of the baseline, `direction` the reading
// direction and `up` the way up (both unit vectors), `height` the capital
// height. `weight` is the stroke width relative to the height; `slant`
// leans the letters forward (0.2 is a brisk italic).
struct TextPlacement {
  std::string text;
  Vec2f origin{0, 0};
  Vec2f direction{1, 0};
  Vec2f up{0, 1};
  float height = 10;
  float weight = 0.16f;
  float slant = 0;
};

// Width of a line of text of the given height.
float textWidth(const std::string& text, float height);

// Places text centred on `centre`.
TextPlacement centredText(const std::string& text, Vec2f centre, Vec2f direction, Vec2f up, float height,
                          float weight = 0.16f, float slant = 0);

// Coverage (0 to 1) of the text at point p of its frame; `blur` is the size
// of one pixel in the same units, over which edges are smoothed.
float textCoverage(const TextPlacement& text, Vec2f p, float blur);

}  // namespace contentgen
