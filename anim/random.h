// The one random source of the scene: the C library's rand(), seeded with
// srand. Every random integer in the scene is a float from unitRandom()
// scaled and truncated toward zero.
#pragma once

namespace anim {

// Seeds the generator (srand); once per saver run, or by a test.
void seedRandom(unsigned seed);

// A draw of rand() brought to the range 0 … 32767 (see random.cpp).
int rand15();

// rand15() / 32767: a float in [0, 1], exactly 1 only when rand15() is 32767.
float unitRandom();

}  // namespace anim
