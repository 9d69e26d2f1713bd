// Deterministic value noise for the world generator (terrain, textures,
// clouds): hashed lattice values smoothly interpolated, and sums of octaves.
#pragma once

#include <cstdint>

namespace contentgen::world {

// A value in [0, 1) for the lattice point (x, y) of the given seed.
double latticeValue(std::int64_t x, std::int64_t y, std::uint32_t seed);
// Smooth noise in [0, 1] with unit lattice spacing.
double valueNoise(double x, double y, std::uint32_t seed);
// Sum of `octaves` noises, each twice the frequency and half the weight of
// the one before; normalised to [0, 1].
double fractalNoise(double x, double y, int octaves, std::uint32_t seed);
// The same, wrapping with the given period (in lattice units of the first
// octave) in x and y, for textures that tile.
double tilingNoise(double x, double y, int period, int octaves, std::uint32_t seed);

}  // namespace contentgen::world
