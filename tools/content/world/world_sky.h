// The colour of the summer sky seen in a direction (world axes, +Z up),
// shared by the sky dome picture and the reflection faces.
#pragma once

#include "world_math.h"
#include "world_paint.h"

namespace contentgen::world {

Rgb skyColour(V3 direction);

}  // namespace contentgen::world
