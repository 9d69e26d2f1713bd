// The C library's generator on a state of the scene's own (rand_r), folded to
// 15 bits. A private state keeps a seeded run reproducible even when a
// library (the sound output's threads, for one) draws from rand() itself.
// Where RAND_MAX is 32767 the draw is used as it is; glibc's RAND_MAX is
// 2^31 − 1, so there the top 15 bits are kept, which keeps unitRandom()
// within [0, 1] on every C library.
#include "maths/random.h"

#include <cstdlib>

namespace maths {
namespace {
unsigned g_state = 1;  // as the C library's generator before any seeding
}  // namespace

static_assert((static_cast<unsigned long long>(RAND_MAX) + 1) % 32768 == 0,
              "rand() must cover a multiple of 2^15 values");

void seedRandom(unsigned seed) { g_state = seed; }

int rand15() {
  constexpr unsigned long long kDivisor = (static_cast<unsigned long long>(RAND_MAX) + 1) / 32768;
  return static_cast<int>(static_cast<unsigned long long>(rand_r(&g_state)) / kDivisor);
}

float unitRandom() { return static_cast<float>(rand15()) / 32767.0f; }

}  // namespace maths
