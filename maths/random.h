// The one random source of the scene: the C library's generator (rand_r on a
// state of its own), seeded once. Every random integer is a float from unitRandom()
// scaled and truncated toward zero.
#pragma once

namespace maths {

// Seeds the generator; once per saver run, or by a test.
void seedRandom(unsigned seed);

// A draw brought to the range 0 … 32767 (see random.cpp).
int rand15();

// rand15() / 32767: a float in [0, 1], exactly 1 only when rand15() is 32767.
float unitRandom();

}  // namespace maths
