// The GNU C library's reentrant generator (rand_r) on a state of the scene's
// own, folded to 15 bits. A private state keeps a seeded run reproducible
// even when a library (the sound output's threads, for one) draws from rand()
// itself. The generator is written out here rather than taken from the C
// library, so that a seed gives the same race on every system: Windows' C
// library has no rand_r, and its rand() is another generator. Its draws span
// 0 … 2^31 − 1; the top 15 bits are kept, which keeps unitRandom() within
// [0, 1].
#include "maths/random.h"

#include <cstdint>

namespace maths {
namespace {
std::uint32_t g_state = 1;  // as the C library's generator before any seeding

// One step of glibc's rand_r: three rounds of its linear congruential
// generator, 11 + 10 + 10 bits of their high halves.
std::int32_t nextDraw(std::uint32_t& state) {
  std::uint32_t next = state;
  next = next * 1103515245u + 12345u;
  std::uint32_t result = (next / 65536u) % 2048u;
  next = next * 1103515245u + 12345u;
  result = (result << 10) ^ ((next / 65536u) % 1024u);
  next = next * 1103515245u + 12345u;
  result = (result << 10) ^ ((next / 65536u) % 1024u);
  state = next;
  return static_cast<std::int32_t>(result);
}

}  // namespace

void seedRandom(unsigned seed) { g_state = seed; }

int rand15() { return static_cast<int>(nextDraw(g_state) >> 16); }

float unitRandom() { return static_cast<float>(rand15()) / 32767.0f; }

}  // namespace maths
