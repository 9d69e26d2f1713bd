// The sky: the dome mesh "skydome" drawn around the eye, its picture
// "skydome.jpg" (summer sky with scattered cumulus, brightest toward the
// sun, distant hills along the horizon), and the six "skybox_*.jpg" faces
// of the cars' reflection map, painted from the same sky over green land.
//
// The dome picture is a polar projection: the zenith at its centre, the
// horizon on a circle of radius kHorizonRadius, the nadir on the rim.
#include <cmath>
#include <string>

#include "kit/content_kit.h"
#include "world_layout.h"
#include "world_math.h"
#include "world_mesh.h"
#include "world_noise.h"
#include "world_paint.h"
#include "world_sky.h"

namespace contentgen::world {

namespace {

constexpr double kHorizonRadius = 0.42;
constexpr double kDomeRadius = 180;  // inside the far plane (250)

// Polar picture coordinates of a direction given by its angle from the
// zenith theta and its azimuth phi (both radians).
V2 domeCoord(double theta, double phi) {
  const double r = theta <= kPi / 2 ? kHorizonRadius * theta / (kPi / 2)
                                    : kHorizonRadius + (0.5 - kHorizonRadius) * (theta - kPi / 2) / (kPi / 2);
  return {0.5 + r * std::cos(phi), 0.5 + r * std::sin(phi)};
}

Rgb toRgb(V3 v) { return {v.x, v.y, v.z}; }

// Height of the distant hills above the horizon at an azimuth, radians.
double hillProfile(double phi) {
  const double a = phi / (2 * kPi) * 24;
  return 0.012 + 0.035 * tilingNoise(a, 0.5, 24, 2, 91);
}

}  // namespace

Rgb skyColour(V3 dir) {
  dir = normalized(dir);
  const V3 sun = sunDirection();
  const double elevation = std::asin(std::clamp(dir.z, -1.0, 1.0));
  const double phi = std::atan2(dir.y, dir.x);
  const double cosSun = dot(dir, sun);

  // Below the horizon: haze over distant land, darker further down.
  const double hills = hillProfile(phi);
  if (elevation < hills) {
    // Distant hills in haze above the horizon, a shade darker than the sky;
    // below it the far land's green, the same all round.
    const V3 haze{0.62, 0.71, 0.76};
    if (elevation >= 0) return toRgb(lerp(haze, V3{0.70, 0.77, 0.84}, 0.4 * (1 - elevation / hills)));
    return toRgb(lerp(haze, V3{0.42, 0.52, 0.40}, clamp01(-elevation / 0.2)));
  }

  // Clear sky: deep blue overhead to pale at the horizon, warm toward the sun.
  const double up = clamp01(elevation / (kPi / 2));
  V3 sky = lerp(V3{0.80, 0.87, 0.95}, V3{0.26, 0.48, 0.86}, std::pow(up, 0.55));
  const double glow = std::pow(std::max(0.0, cosSun), 6);
  sky = sky + V3{0.30, 0.26, 0.16} * (0.55 * glow);
  sky = sky + V3{0.35, 0.30, 0.20} * std::pow(std::max(0.0, cosSun), 60);

  // Cumulus: noise on a plane overhead, thinning toward the horizon.
  const double h = std::max(0.02, dir.z + 0.06);
  const double px = dir.x / h * 1.6, py = dir.y / h * 1.6;
  const double n = fractalNoise(px, py, 5, 97);
  const double cover = smoothstep(0.52, 0.68, n) * smoothstep(0.0, 0.12, elevation);
  if (cover > 0) {
    // Lit from the sun's side, grey underneath, with a bright rim near the sun.
    const double shade = fractalNoise(px + sun.x * 0.35, py + sun.y * 0.35, 5, 97);
    const double lit = clamp01(0.55 + (n - shade) * 6);
    V3 cloud = lerp(V3{0.66, 0.70, 0.78}, V3{1.0, 0.99, 0.96}, lit);
    cloud = cloud + V3{0.2, 0.18, 0.12} * glow;
    const double horizonFade = smoothstep(0.0, 0.25, elevation);
    sky = lerp(sky, lerp(V3{0.82, 0.86, 0.92}, cloud, horizonFade), cover * 0.95);
  }
  return toRgb(sky);
}

namespace {

void writeDome(Output& out) {
  // Mesh: rings from the zenith to the nadir, a fan at each pole.
  MeshBuilder dome(1, false);
  const int segments = 64, ringsUp = 24, ringsDown = 8;
  auto thetaOf = [&](int ring) {
    return ring <= ringsUp ? (kPi / 2) * ring / ringsUp : kPi / 2 + (kPi / 2) * (ring - ringsUp) / ringsDown;
  };
  const int rings = ringsUp + ringsDown;
  std::vector<std::vector<std::uint32_t>> index(rings + 1);
  for (int ring = 0; ring <= rings; ++ring) {
    const double theta = thetaOf(ring);
    const int count = ring == 0 || ring == rings ? 1 : segments + 1;
    for (int k = 0; k < count; ++k) {
      const double phi = 2 * kPi * k / segments;
      const V3 p{kDomeRadius * std::sin(theta) * std::cos(phi), kDomeRadius * std::sin(theta) * std::sin(phi),
                 kDomeRadius * std::cos(theta)};
      index[ring].push_back(dome.vertex(p, domeCoord(theta, phi)));
    }
  }
  for (int ring = 0; ring < rings; ++ring) {
    for (int k = 0; k < segments; ++k) {
      // Faces point inward, toward the eye.
      if (ring == 0) {
        dome.triangle(index[0][0], index[1][k + 1], index[1][k]);
      } else if (ring + 1 == rings) {
        dome.triangle(index[ring][k], index[ring][k + 1], index[rings][0]);
      } else {
        dome.quad(index[ring][k], index[ring][k + 1], index[ring + 1][k + 1], index[ring + 1][k]);
      }
    }
  }
  writeMesh(out, "skydome", dome);

  // Picture: every pixel's direction from its polar coordinates; row 0 of
  // the file is the top of the picture (t = 1).
  const int size = 1024;
  Canvas sky(size, size);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const double u = (px + 0.5) / size - 0.5, t = 1 - (py + 0.5) / size - 0.5;
      const double r = std::min(0.5, std::hypot(u, t));
      const double theta = r <= kHorizonRadius ? (kPi / 2) * r / kHorizonRadius
                                               : kPi / 2 + (kPi / 2) * (r - kHorizonRadius) / (0.5 - kHorizonRadius);
      const double phi = std::atan2(t, u);
      sky.set(px, py, skyColour({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)}));
    }
  }
  out.write("textures\\skydome.jpg", encodeJpeg(sky.toPicture(3), 96));
}

// Reflection faces: the same sky above, summer land below with a dark tree
// line near the horizon.
Rgb reflectionColour(V3 dir) {
  dir = normalized(dir);
  if (dir.z > 0) return skyColour(dir);
  const double phi = std::atan2(dir.y, dir.x);
  const double down = std::asin(-dir.z);
  const double trees = smoothstep(0.0, 0.05, down) * (1 - smoothstep(0.08, 0.2, down));
  V3 land = lerp(V3{0.50, 0.60, 0.44}, V3{0.33, 0.46, 0.24}, smoothstep(0.0, 0.5, down));
  land = lerp(land, V3{0.18, 0.28, 0.15} * (0.8 + 0.4 * valueNoise(phi * 30, 0, 95)), trees);
  land = lerp(land, V3{0.42, 0.42, 0.44}, 0.5 * smoothstep(0.9, 1.3, down));  // the road under the car
  return {land.x, land.y, land.z};
}

void writeSkybox(Output& out) {
  struct Face {
    const char* suffix;
    int axis;  // cube face in GL order: +X, -X, +Y, -Y, +Z, -Z
  };
  const Face faces[6] = {{"_right.jpg", 0}, {"_left.jpg", 1}, {"_bottom.jpg", 2},
                         {"_top.jpg", 3},   {"_front.jpg", 4}, {"_back.jpg", 5}};
  const int size = 256;
  for (const Face& face : faces) {
    Canvas c(size, size);
    for (int py = 0; py < size; ++py) {
      for (int px = 0; px < size; ++px) {
        const double a = 2 * (px + 0.5) / size - 1;
        const double b = 2 * (1 - (py + 0.5) / size) - 1;  // t runs up the picture
        V3 d;
        switch (face.axis) {
          case 0: d = {1, -b, -a}; break;
          case 1: d = {-1, -b, a}; break;
          case 2: d = {a, 1, b}; break;
          case 3: d = {a, -1, -b}; break;
          case 4: d = {a, -b, 1}; break;
          default: d = {-a, -b, -1}; break;
        }
        // The cars' texture matrix turns world directions by +90 degrees
        // about x into these cube coordinates; undo it.
        const V3 world{d.x, d.z, -d.y};
        c.set(px, py, reflectionColour(world));
      }
    }
    out.write(std::string("textures\\skybox") + face.suffix, encodeJpeg(c.toPicture(3), 88));
  }
}

void writeSky(Output& out) {
  writeDome(out);
  writeSkybox(out);
}

GeneratorRegistration registration("world: sky", 40, &writeSky);

}  // namespace

}  // namespace contentgen::world
