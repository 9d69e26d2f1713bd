// The stroke font; see car_lettering.h. Glyphs are polylines on a grid four
// units wide and six high (y up); letters advance by 5.5 units.
#include "car_lettering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

namespace contentgen {
namespace {

using Stroke = std::vector<Vec2f>;
using Glyph = std::vector<Stroke>;

// Capitals span grid y 0..6, so height / kGridHeight converts grid units to frame units.
constexpr float kGridHeight = 6.0f;
// Each character takes 5.5 grid units: the 4-unit glyph plus a 1.5-unit gap.
constexpr float kAdvance = 5.5f;

// Built once on first call and shared by every caller. Characters missing from the map, such as
// space, draw nothing but still take one advance.
const std::map<char, Glyph>& font() {
  static const std::map<char, Glyph> glyphs = {
      {'0', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
      {'1', {{{1, 5}, {2, 6}, {2, 0}}, {{1, 0}, {3, 0}}}},
      {'2', {{{0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {0, 0}, {4, 0}}}},
      {'3', {{{0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {4, 2}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}, {{1, 3}, {3, 3}}}},
      {'4', {{{3, 0}, {3, 6}, {0, 2}, {4, 2}}}},
      {'5', {{{4, 6}, {0, 6}, {0, 3}, {3, 3}, {4, 2}, {4, 1}, {3, 0}, {0, 0}}}},
      {'6', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
      {'7', {{{0, 6}, {4, 6}, {1, 0}}}},
      {'8', {{{1, 3}, {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0},
              {4, 1}, {4, 2}, {3, 3}}}},
      {'9', {{{4, 3}, {1, 3}, {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {1, 0}}}},
      {'A', {{{0, 0}, {0, 4}, {2, 6}, {4, 4}, {4, 0}}, {{0, 3}, {4, 3}}}},
      {'B', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{3, 3}, {4, 2}, {4, 1}, {3, 0}, {0, 0}}}},
      {'C', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}}}},
      {'D', {{{0, 0}, {0, 6}, {2, 6}, {4, 4}, {4, 2}, {2, 0}, {0, 0}}}},
      {'E', {{{4, 6}, {0, 6}, {0, 0}, {4, 0}}, {{0, 3}, {3, 3}}}},
      {'F', {{{4, 6}, {0, 6}, {0, 0}}, {{0, 3}, {3, 3}}}},
      {'G', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 3}, {2, 3}}}},
      {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
      {'I', {{{1, 6}, {3, 6}}, {{2, 6}, {2, 0}}, {{1, 0}, {3, 0}}}},
      {'J', {{{4, 6}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}}},
      {'K', {{{0, 0}, {0, 6}}, {{4, 6}, {0, 2}}, {{1, 3}, {4, 0}}}},
      {'L', {{{0, 6}, {0, 0}, {4, 0}}}},
      {'M', {{{0, 0}, {0, 6}, {2, 3}, {4, 6}, {4, 0}}}},
      {'N', {{{0, 0}, {0, 6}, {4, 0}, {4, 6}}}},
      {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
      {'P', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
      {'Q', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}, {{2, 2}, {4, 0}}}},
      {'R', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{2, 3}, {4, 0}}}},
      {'S', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 4}, {1, 3}, {3, 3}, {4, 2}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}}},
      {'T', {{{0, 6}, {4, 6}}, {{2, 6}, {2, 0}}}},
      {'U', {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}}},
      {'V', {{{0, 6}, {2, 0}, {4, 6}}}},
      {'W', {{{0, 6}, {1, 0}, {2, 3}, {3, 0}, {4, 6}}}},
      {'X', {{{0, 0}, {4, 6}}, {{0, 6}, {4, 0}}}},
      {'Y', {{{0, 6}, {2, 3}, {4, 6}}, {{2, 3}, {2, 0}}}},
      {'Z', {{{0, 6}, {4, 6}, {0, 0}, {4, 0}}}},
      {'-', {{{1, 3}, {3, 3}}}},
      {'.', {{{2, 0}, {2, 0.2f}}}},
      {'/', {{{0, 0}, {4, 6}}}},
      {'+', {{{0, 3}, {4, 3}}, {{2, 1}, {2, 5}}}},
      {'*', {{{2, 6}, {2, 0}}, {{0, 4.5f}, {4, 1.5f}}, {{0, 1.5f}, {4, 4.5f}}}},
  };
  return glyphs;
}

// Projects p onto ab and clamps t to [0, 1], so points past either end measure to the nearer
// endpoint. A zero-length segment falls back to the distance to a.
float segmentDistance(Vec2f p, Vec2f a, Vec2f b) {
  const float abx = b[0] - a[0], aby = b[1] - a[1];
  const float apx = p[0] - a[0], apy = p[1] - a[1];
  const float len2 = abx * abx + aby * aby;
  const float t = len2 > 0 ? std::clamp((apx * abx + apy * aby) / len2, 0.0f, 1.0f) : 0.0f;
  const float dx = apx - t * abx, dy = apy - t * aby;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Counts one advance per character minus the final 1.5 gap, then scales. For example, "16" at
// height 30 gives (2·5.5 − 1.5)·30/6 = 47.5. Empty text returns 0 rather than a negative width.
float textWidth(const std::string& text, float height) {
  if (text.empty()) return 0;
  return (static_cast<float>(text.size()) * kAdvance - 1.5f) * height / kGridHeight;
}

TextPlacement centredText(const std::string& text, Vec2f centre, Vec2f direction, Vec2f up, float height,
                          float weight, float slant) {
  TextPlacement t;
  t.text = text;
  t.direction = direction;
  t.up = up;
  t.height = height;
  t.weight = weight;
  t.slant = slant;
  // Steps back half the width along `direction` and half the height against `up`, centring the
  // capital box. For example, "1" at height 12 around (0, 0) has width 8, so origin becomes (−4,
  // −6).
  const float halfWidth = 0.5f * textWidth(text, height);
  t.origin = {centre[0] - direction[0] * halfWidth - up[0] * 0.5f * height,
              centre[1] - direction[1] * halfWidth - up[1] * 0.5f * height};
  return t;
}

float textCoverage(const TextPlacement& text, Vec2f p, float blur) {
  const float scale = text.height / kGridHeight;  // frame units per grid unit
  const float dx = p[0] - text.origin[0], dy = p[1] - text.origin[1];
  // Expresses p in grid units: gy along `up` and gx along `direction`. Subtracting slant·gy
  // un-leans the point so it can be tested against the upright glyph.
  const float gy = (dx * text.up[0] + dy * text.up[1]) / scale;
  float gx = (dx * text.direction[0] + dy * text.direction[1]) / scale - text.slant * gy;
  // Half the stroke width in grid units. Weight 0.16 gives 0.48, so the full stroke is weight ×
  // height in frame units.
  const float halfStroke = 0.5f * text.weight * kGridHeight;
  const float margin = halfStroke + blur / scale;
  const float length = static_cast<float>(text.text.size()) * kAdvance;
  // Points farther from the line's box than half a stroke plus one blur return 0 without measuring
  // any stroke. The left side allows an extra kGridHeight.
  if (gy < -margin || gy > kGridHeight + margin || gx < -margin - kGridHeight || gx > length + margin) return 0;
  // Cell i's glyph is centred at gx = 5.5·i + 2, so this rounds to the nearest cell. For example,
  // gx = 13 gives floor(13.75/5.5) = 2. Only that cell and its two neighbours are measured,
  // clipped to the text's range.
  const int index = static_cast<int>(std::floor((gx + kAdvance * 0.5f - 2.0f) / kAdvance));
  float best = 1e9f;
  for (int i = std::max(0, index - 1); i <= index + 1 && i < static_cast<int>(text.text.size()); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text.text[static_cast<size_t>(i)])));
    const auto glyph = font().find(c);
    if (glyph == font().end()) continue;
    const Vec2f local{gx - kAdvance * static_cast<float>(i), gy};
    for (const Stroke& stroke : glyph->second)
      for (size_t k = 0; k + 1 < stroke.size(); ++k) best = std::min(best, segmentDistance(local, stroke[k], stroke[k + 1]));
  }
  // Signed distance to the stroke edge in frame units, positive inside. Coverage is 0.5 exactly on
  // the edge and ramps over one blur width. If no glyph was found, best stays 1e9 and coverage is
  // 0. The floor on blur avoids dividing by zero and gives a hard edge.
  const float edge = (halfStroke - best) * scale;  // frame units inside the stroke
  return std::clamp(0.5f + edge / std::max(blur, 1e-4f), 0.0f, 1.0f);
}

}  // namespace contentgen
