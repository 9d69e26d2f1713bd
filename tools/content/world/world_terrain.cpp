// The ground: the light map "textures\lmap.jpg" (sun and shade on the ground
// inside its rectangle, with the shadows of trees, stands and buildings) and
// the terrain meshes. Inside the rectangle the terrain is modulated by the
// light map itself, so the cars (which sample it) and the ground agree;
// outside it the same sun shading is baked into vertex colours, fading into
// haze toward the hills at the horizon.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/content_constants.h"
#include "kit/content_kit.h"
#include "world_circuit.h"
#include "world_layout.h"
#include "world_mesh.h"
#include "world_noise.h"
#include "world_scripts.h"
#include "world_terrain.h"
#include "world_textures.h"

namespace contentgen::world {

// ---------------------------------------------------------------------------
// Shared with the other ground-level meshes.

double lightMapLeft() { return content::kLightMapCentreX - content::kLightMapWidth / 2; }
double lightMapBottom() { return content::kLightMapCentreY - content::kLightMapHeight / 2; }

V2 lightMapCoord(double x, double y) {
  return {(x - lightMapLeft()) / content::kLightMapWidth, (y - lightMapBottom()) / content::kLightMapHeight};
}

V2 groundTextureCoord(double x, double y) {
  // Square texture cells; the ground technique multiplies by kGroundTile.
  return {(x - lightMapLeft()) / content::kLightMapHeight, (y - lightMapBottom()) / content::kLightMapHeight};
}

double sunShade(V3 normal) {
  const V3 sun = sunDirection();
  const double direct = std::clamp(dot(normal, sun) / sun.z, 0.0, 1.25);
  return kAmbientLight + kDirectLight * direct;
}

namespace {

// Grass colour: green with patches, drier near the hills, dark under woods.
V3 grassTint(double x, double y) {
  const double patch = fractalNoise(x / 25.0, y / 25.0, 3, 31);
  const double dry = fractalNoise(x / 70.0, y / 70.0, 2, 37);
  V3 tint{0.40, 0.58, 0.29};
  tint = lerp(tint, V3{0.33, 0.50, 0.25}, smoothstep(0.45, 0.75, patch));
  tint = lerp(tint, V3{0.52, 0.58, 0.30}, 0.6 * smoothstep(0.55, 0.8, dry));
  return tint;
}

// How far the point lies outside the light map's rectangle.
double outside(double x, double y) {
  const double hx = std::max(0.0, std::fabs(x - content::kLightMapCentreX) - content::kLightMapWidth / 2);
  const double hy = std::max(0.0, std::fabs(y - content::kLightMapCentreY) - content::kLightMapHeight / 2);
  return std::sqrt(hx * hx + hy * hy);
}

// Colour of the far ground: wooded hills and fields fading into haze.
V3 farColour(double x, double y, V3 normal) {
  const double out = outside(x, y);
  V3 tint = grassTint(x, y);
  const double wood = smoothstep(0.45, 0.6, fractalNoise(x / 60.0, y / 60.0, 3, 41)) * smoothstep(20, 80, out);
  tint = lerp(tint, V3{0.22, 0.34, 0.18}, wood);
  V3 lit = tint * sunShade(normal);
  const double haze = 0.7 * smoothstep(30, 330, out);
  return lerp(lit, V3{0.80, 0.86, 0.98}, haze);
}

// Grid lines: fine and even inside the rectangle, widening outside it.
std::vector<double> gridLines(double low, double high, int cells, double reach) {
  std::vector<double> lines;
  std::vector<double> outer;
  double step = 5, d = 0;
  while (d < reach) {
    d += step;
    outer.push_back(d);
    step = std::min(30.0, step * 1.2);
  }
  for (auto it = outer.rbegin(); it != outer.rend(); ++it) lines.push_back(low - *it);
  for (int i = 0; i <= cells; ++i) lines.push_back(low + (high - low) * i / cells);
  for (double o : outer) lines.push_back(high + o);
  return lines;
}

void writeTerrain(Output& out) {
  const double x0 = lightMapLeft(), x1 = x0 + content::kLightMapWidth;
  const double y0 = lightMapBottom(), y1 = y0 + content::kLightMapHeight;
  const std::vector<double> xs = gridLines(x0, x1, 95, 330);
  const std::vector<double> ys = gridLines(y0, y1, 77, 330);
  std::vector<double> heights(xs.size() * ys.size());
  for (std::size_t j = 0; j < ys.size(); ++j)
    for (std::size_t i = 0; i < xs.size(); ++i) heights[j * xs.size() + i] = groundHeight(xs[i], ys[j]);
  auto height = [&](std::size_t i, std::size_t j) { return heights[j * xs.size() + i]; };
  auto normal = [&](std::size_t i, std::size_t j) {
    const std::size_t i0 = i ? i - 1 : i, i1 = std::min(xs.size() - 1, i + 1);
    const std::size_t j0 = j ? j - 1 : j, j1 = std::min(ys.size() - 1, j + 1);
    const double dx = (height(i1, j) - height(i0, j)) / (xs[i1] - xs[i0]);
    const double dy = (height(i, j1) - height(i, j0)) / (ys[j1] - ys[j0]);
    return normalized(V3{-dx, -dy, 1});
  };

  MeshSeries near(2, true, 48), far(1, true, 160);
  const double eps = 1e-6;
  for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
      const double cx = (xs[i] + xs[i + 1]) / 2, cy = (ys[j] + ys[j + 1]) / 2;
      const bool inside = cx > x0 - eps && cx < x1 + eps && cy > y0 - eps && cy < y1 + eps;
      MeshBuilder& piece = inside ? near.at(cx - x0, cy - y0) : far.at(cx - x0, cy - y0);
      std::uint32_t v[4];
      const std::size_t ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
      for (int k = 0; k < 4; ++k) {
        const double x = xs[ci[k]], y = ys[cj[k]];
        const V3 p{x, y, height(ci[k], cj[k])};
        if (inside) v[k] = piece.vertex(p, groundTextureCoord(x, y), lightMapCoord(x, y), grassTint(x, y));
        else v[k] = piece.vertex(p, groundTextureCoord(x, y), {}, farColour(x, y, normal(ci[k], cj[k])));
      }
      // Split along the diagonal that follows the ground's fold.
      if (std::fabs(height(i, j) - height(i + 1, j + 1)) < std::fabs(height(i + 1, j) - height(i, j + 1))) {
        piece.triangle(v[0], v[1], v[2]);
        piece.triangle(v[0], v[2], v[3]);
      } else {
        piece.triangle(v[0], v[1], v[3]);
        piece.triangle(v[1], v[2], v[3]);
      }
    }
  }
  const int nearCount = near.write(out, "ground");
  const int farCount = far.write(out, "land");

  TechniqueDescription ground;
  ground.texture0 = kGrassTexture;
  ground.texture1 = kLightMapTexture;
  ground.tile = kGroundTile;
  ground.pass = 0;
  defineTechnique("ground.txt", ground);
  TechniqueDescription land;
  land.texture0 = kGrassTexture;
  land.tile = kGroundTile;
  land.pass = 0;
  defineTechnique("hills.txt", land);
  addGroup(Composition::Landscape, layer::kGround, "ground.txt", {{"ground", nearCount}});
  addGroup(Composition::Landscape, layer::kGround, "hills.txt", {{"land", farCount}});
}

// ---------------------------------------------------------------------------
// Light map.

// Fills a convex polygon (pixel coordinates) into the mask with `strength`.
void fillConvex(std::vector<float>& mask, const std::vector<V2>& polygon, double strength) {
  const int size = content::kLightMapSize;
  double minY = 1e9, maxY = -1e9;
  for (const V2& p : polygon) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  for (int y = std::max(0, int(std::floor(minY))); y <= std::min(size - 1, int(std::ceil(maxY))); ++y) {
    const double py = y + 0.5;
    double left = 1e9, right = -1e9;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
      const V2 a = polygon[k], b = polygon[(k + 1) % polygon.size()];
      if ((a.y <= py && b.y > py) || (b.y <= py && a.y > py)) {
        const double x = a.x + (py - a.y) / (b.y - a.y) * (b.x - a.x);
        left = std::min(left, x), right = std::max(right, x);
      }
    }
    for (int x = std::max(0, int(std::ceil(left - 0.5))); x <= std::min(size - 1, int(std::floor(right - 0.5))); ++x) {
      float& m = mask[std::size_t(y) * size + x];
      m = std::max(m, float(strength));
    }
  }
}

std::vector<V2> convexHull(std::vector<V2> points) {
  std::sort(points.begin(), points.end(), [](V2 a, V2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<V2> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t start = hull.size();
    for (const V2& p : points) {
      while (hull.size() >= start + 2 && cross(hull.back() - hull[hull.size() - 2], p - hull[hull.size() - 2]) <= 0)
        hull.pop_back();
      hull.push_back(p);
    }
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  return hull;
}

V2 toPixel(V2 p) {
  const V2 uv = lightMapCoord(p.x, p.y);
  // Row 0 of the picture is its top, the far (high y) edge of the rectangle.
  return {uv.x * content::kLightMapSize, (1 - uv.y) * content::kLightMapSize};
}

// Where a point at height z falls on the ground at height groundZ along the sun.
V2 shadowPoint(V3 p, double groundZ) {
  const V3 sun = sunDirection();
  const double t = (p.z - groundZ) / sun.z;
  return {p.x - sun.x * t, p.y - sun.y * t};
}

void writeLightMap(Output& out) {
  const int size = content::kLightMapSize;
  std::vector<float> mask(std::size_t(size) * size, 0.f);
  const Layout& world = layout();

  for (const ShadowBox& box : world.shadowBoxes) {
    const V2 side{-box.axis.y, box.axis.x};
    const double groundZ = groundHeight(box.centre.x, box.centre.y);
    std::vector<V2> corners;
    for (int a = -1; a <= 1; a += 2)
      for (int b = -1; b <= 1; b += 2)
        for (double z : {box.zBottom, box.zTop}) {
          const V2 p = box.centre + box.axis * (a * box.halfLength) + side * (b * box.halfWidth);
          corners.push_back(toPixel(shadowPoint({p.x, p.y, z}, groundZ)));
        }
    fillConvex(mask, convexHull(corners), 1.0);
  }
  for (const TreePlacement& tree : world.trees) {
    // Crown: an ellipse stretched away from the sun; trunk: a thin strip.
    const double crownBottom = tree.kind == 2 ? 0.1 : 0.35;
    const V3 centre = tree.base + V3{0, 0, tree.height * (crownBottom + (1 - crownBottom) / 2)};
    const double rx = tree.width * 0.45, rz = tree.height * (1 - crownBottom) / 2;
    std::vector<V2> crown;
    for (int k = 0; k < 16; ++k) {
      const double a = 2 * kPi * k / 16;
      for (double dz : {-rz, 0.0, rz}) {
        const double r = rx * std::sqrt(std::max(0.0, 1 - (dz / rz) * (dz / rz) * 0.7));
        const V3 p = centre + V3{std::cos(a) * r, std::sin(a) * r, dz};
        crown.push_back(toPixel(shadowPoint(p, tree.base.z)));
      }
    }
    fillConvex(mask, convexHull(crown), 0.8);
    const V2 foot = toPixel(flat(tree.base)), top = toPixel(shadowPoint(centre, tree.base.z));
    const V2 across = normalized(leftOf(top - foot)) * 0.8;
    fillConvex(mask, {foot - across, top - across, top + across, foot + across}, 0.7);
  }
  // Soften the edges: shadows of leaves and of distant objects are blurred.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<float> next(mask.size());
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        float sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = std::clamp(x + dx, 0, size - 1), yy = std::clamp(y + dy, 0, size - 1);
            sum += mask[std::size_t(yy) * size + xx];
          }
        next[std::size_t(y) * size + x] = sum / 9;
      }
    mask.swap(next);
  }

  // Sun shading of the ground from a height grid one unit apart.
  const double x0 = lightMapLeft(), y0 = lightMapBottom();
  const int gw = int(content::kLightMapWidth) + 3, gh = int(content::kLightMapHeight) + 3;
  std::vector<double> grid(std::size_t(gw) * gh);
  for (int j = 0; j < gh; ++j)
    for (int i = 0; i < gw; ++i) grid[std::size_t(j) * gw + i] = groundHeight(x0 + i - 1, y0 + j - 1);
  auto gridHeight = [&](double x, double y) {
    const double gx = std::clamp(x - x0 + 1, 0.0, gw - 1.001), gy = std::clamp(y - y0 + 1, 0.0, gh - 1.001);
    const int i = int(gx), j = int(gy);
    const double tx = gx - i, ty = gy - j;
    const double a = grid[std::size_t(j) * gw + i], b = grid[std::size_t(j) * gw + i + 1];
    const double c = grid[std::size_t(j + 1) * gw + i], d = grid[std::size_t(j + 1) * gw + i + 1];
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
  };

  Picture picture(size, size, 3);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const double x = x0 + (px + 0.5) / size * content::kLightMapWidth;
      const double y = y0 + (1 - (py + 0.5) / size) * content::kLightMapHeight;
      const double e = 1.5;
      const V3 n = normalized(V3{gridHeight(x - e, y) - gridHeight(x + e, y), gridHeight(x, y - e) - gridHeight(x, y + e), 2 * e});
      const V3 sun = sunDirection();
      const double direct = std::clamp(dot(n, sun) / sun.z, 0.0, 1.25);
      const double shade = mask[std::size_t(py) * size + px];
      const double light = kAmbientLight + kDirectLight * direct * (1 - shade);
      // Shade is lit by the blue sky: a slight blue cast where the sun is hidden.
      std::uint8_t* p = picture.at(px, py);
      p[0] = static_cast<std::uint8_t>(std::lround(clamp01(light) * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(clamp01(light + 0.02 * shade) * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(clamp01(light + 0.09 * shade) * 255));
    }
  }
  out.write(std::string("textures\\") + kLightMapTexture, encodeJpeg(picture, 92));
}

GeneratorRegistration terrainRegistration("world: terrain", 30, &writeTerrain);
GeneratorRegistration lightMapRegistration("world: light map", 31, &writeLightMap);

}  // namespace

}  // namespace contentgen::world
