// The camera scenes' keys, exposed for the member writer and its checks.
#pragma once

#include <string>
#include <vector>

#include "world_math.h"

namespace contentgen::world {

constexpr int kSceneCount = 17;

struct Quat {
  double x = 0, y = 0, z = 0, w = 1;
};

struct SceneKey {
  double time = 0;  // scene clock units, six per second
  V3 position;      // car-local, ten units to a world unit
  Quat rotation;
};

std::vector<SceneKey> sceneKeys(int scene);
// The text of "scene<N>.txt".
std::string sceneText(int scene);

}  // namespace contentgen::world
