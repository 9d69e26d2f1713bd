// Value noise; see world_noise.h.
#include "world_noise.h"

#include <cmath>

namespace contentgen::world {

namespace {
// Quintic fade 6t^5 - 15t^4 + 10t^3. It maps 0 to 0 and 1 to 1, and its first and second
// derivatives are zero at both ends, so neighbouring cells join without visible creases.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

std::int64_t wrapIndex(std::int64_t v, std::int64_t period) {
  // A period of zero or less means no wrapping. The adjustment below is needed because C++ % keeps
  // the sign of v, so -1 with period 4 gives r = -1, which becomes 3.
  if (period <= 0) return v;
  const std::int64_t r = v % period;
  return r < 0 ? r + period : r;
}

// Interpolates bilinearly between the four lattice corners of the cell holding (x, y), weighted by
// the faded fractions. With a positive period, the corner indices wrap, so x = period samples the
// same lattice values as x = 0.
double noiseAt(double x, double y, std::uint32_t seed, std::int64_t period) {
  const double fx = std::floor(x), fy = std::floor(y);
  const std::int64_t ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
  const double tx = fade(x - fx), ty = fade(y - fy);
  const std::int64_t x0 = wrapIndex(ix, period), x1 = wrapIndex(ix + 1, period);
  const std::int64_t y0 = wrapIndex(iy, period), y1 = wrapIndex(iy + 1, period);
  const double a = latticeValue(x0, y0, seed), b = latticeValue(x1, y0, seed);
  const double c = latticeValue(x0, y1, seed), d = latticeValue(x1, y1, seed);
  const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}
}  // namespace

double latticeValue(std::int64_t x, std::int64_t y, std::uint32_t seed) {
  // The result depends only on (x, y, seed), so the same point always returns the same value. The
  // shifts keep the top 53 bits of h and scale them below 1, so the result lies in [0, 1).
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + seed * 0x165667B19E3779F9ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

double valueNoise(double x, double y, std::uint32_t seed) { return noiseAt(x, y, seed, 0); }

double fractalNoise(double x, double y, int octaves, std::uint32_t seed) {
  double sum = 0, weight = 1, total = 0, f = 1;
  for (int o = 0; o < octaves; ++o) {
    // Each octave hashes with its own seed (seed + 101 * o, wrapping as unsigned) so the octaves
    // do not repeat one another's pattern.
    sum += weight * noiseAt(x * f, y * f, seed + 101u * o, 0);
    total += weight;
    weight *= 0.5;
    f *= 2;
  }
  // Dividing by the summed weights keeps the weighted average inside the noise's [0, 1] range.
  return sum / total;
}

double tilingNoise(double x, double y, int period, int octaves, std::uint32_t seed) {
  double sum = 0, weight = 1, total = 0, f = 1;
  for (int o = 0; o < octaves; ++o) {
    // The period is scaled with the frequency so every octave wraps at the same input position:
    // period 4 becomes 8 in octave 1, where the input is doubled.
    sum += weight * noiseAt(x * f, y * f, seed + 101u * o, static_cast<std::int64_t>(period * f));
    total += weight;
    weight *= 0.5;
    f *= 2;
  }
  return sum / total;
}

}  // namespace contentgen::world
