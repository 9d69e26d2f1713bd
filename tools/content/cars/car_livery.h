// The six team liveries: which body kind each team races, its paint scheme,
// race number, sponsors and driver's helmet, and the painters that turn
// them into the livery and helmet pictures.
#pragma once

#include <array>

#include "kit/content_kit.h"

namespace contentgen {

struct Rgb {
  float r, g, b;  // 0 to 1
};

enum class PaintScheme { kFlashes, kTwoTone, kPinstripes, kArrow, kSwoosh, kBands };
enum class HelmetScheme { kCrownStripe, kSideSwoosh, kHalo, kChevron, kSplit, kChequer };

struct Livery {
  const char* description;  // member "vcl\" + description + ".txt"
  int bodyKind;
  const char* texture;      // member names under "textures\"
  const char* helmetTexture;
  const char* shadow;       // compiled shadow mesh source name
  PaintScheme scheme;
  Rgb base, second, accent;
  Rgb numberInk, numberPlate;
  const char* number;
  const char* sponsor;      // the big name on the sidepods and rear wing
  const char* sponsor2;     // the smaller one on airbox, front wing, endplates
  HelmetScheme helmetScheme;
  Rgb helmetBase, helmetSecond, helmetThird;
};

constexpr int kLiveryCount = 6;
const std::array<Livery, kLiveryCount>& liveries();

// The livery picture (see car_layout.h for its layout) and the helmet paint
// (256 × 256, laid out as the helmet mesh's texture set 0).
Picture paintLivery(const Livery& livery);
Picture paintHelmet(const Livery& livery);

// Direction from the helmet's centre for a point of the helmet picture (u
// round from the back, v from the lower edge up), and the parts of it.
struct HelmetPoint {
  float x, y, z;  // unit direction: right, forward, up
  bool visor;     // the smoked visor
  bool edge;      // the padded lower edge
};
HelmetPoint helmetPointAt(float u, float v);

}  // namespace contentgen
