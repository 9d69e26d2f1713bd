// The seventeen camera scenes "scene0.txt" ... "scene16.txt": recorded moves
// that travel with the followed car. Each move is described as an eye path
// and a look-at target in the car's frame (x right, y forward, z up; ten
// scene units to a world unit; the car is about 7.5 long, its driver's
// helmet about 1.4 up); the keys sample it once a second and store each
// rotation so that the saver's matrix convention gives the view direction
// in the matrix's first row and the up vector in its third.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kit/content_kit.h"
#include "world_math.h"
#include "world_scenes.h"

namespace contentgen::world {

namespace {

struct Pose {
  V3 eye, target;
  V3 up{0, 0, 1};
};

struct Move {
  const char* what;
  double seconds;
  std::function<Pose(double)> at;  // u from 0 to 1 over the move
};

V3 ease(V3 a, V3 b, double u) { return lerp(a, b, smoothstep(0, 1, u)); }

std::vector<Move> moves() {
  return {
      {"over the helmet, looking down the track", 6,
       [](double u) { return Pose{{0.3 * std::sin(u * 5), -4.0, 2.9}, {0.6 * std::sin(u * 4), 10, -0.3}}; }},
      {"nose camera looking back at the driver", 4.5,
       [](double u) { return Pose{{-0.3 + 0.6 * u, 6.6, 1.6}, {0, -1.0, 1.0}}; }},
      {"rear wing: looking back, then turning to look over the car", 6,
       [](double u) {
         const double a = kPi * smoothstep(0.05, 0.38, u);  // from behind round the right to ahead
         return Pose{{0, -4.6, 3.2}, {10 * std::sin(a), -10 * std::cos(a), 0.2}};
       }},
      {"low chase", 5,
       [](double u) { return Pose{{-1.5 + 3 * u, -9 + 2 * u, 0.9}, {0, 2.5, 0.4}}; }},
      {"high chase drifting to the side", 6,
       [](double u) { return Pose{ease({0, -16, 7}, {5, -13, 9}, u), {0, 3, 0}}; }},
      {"orbit round the car", 8,
       [](double u) {
         const double a = -kPi / 2 + 2 * kPi * u;
         return Pose{{9 * std::cos(a), 9 * std::sin(a), 2.5}, {0, 0, 0.5}};
       }},
      {"side dolly from tail to nose", 5,
       [](double u) {
         const double y = -7 + 14 * u;
         return Pose{{-9, y, 1.2}, {0, y * 0.35, 0.5}};
       }},
      {"front wheel close-up", 4,
       [](double u) { return Pose{{4.6 - 0.4 * u, 4.6 + 0.6 * u, 0.8}, {0.3, -1.2, 0.5}}; }},
      {"helicopter descent", 7,
       [](double u) {
         const double k = smoothstep(0, 1, u);
         return Pose{{-20 + 16 * k, 30 - 20 * k, 40 - 38.5 * std::pow(k, 0.8)}, {0, 1.5 * k, 0.3}};
       }},
      {"low fly-under past the front wing", 5,
       [](double u) {
         const double y = 26 - 32 * u;
         return Pose{{2.8 + 0.4 * u, y, 0.3 + 0.15 * u}, {0, 0, 0.35}};
       }},
      {"overhead, looking straight down", 5,
       [](double u) { return Pose{{0, -2, 32 + 10 * u}, {0, 1, 0}, {0.3 * std::sin(u * 2), 1, 0}}; }},
      {"trackside fly-by", 5,
       [](double u) { return Pose{{6, 30 - 60 * u, 1.5}, {0, 0, 0.4}}; }},
      {"low front three-quarter", 5,
       [](double u) { return Pose{ease({-5.5, 9.5, 0.6}, {-3.2, 7, 0.5}, u), {0, 0, 0.5}}; }},
      {"rear three-quarter sweep", 6,
       [](double u) { return Pose{ease({6, -10, 4}, {-6, -10, 4}, u), {0, 1, 0.3}}; }},
      {"beside the cockpit, on the driver", 4,
       [](double u) { return Pose{{-3.4, 1.4 - 0.6 * u, 2.4}, {0, -0.6, 1.1}}; }},
      {"spiral from the nose up over the tail", 8,
       [](double u) {
         const double a = kPi / 2 - kPi * smoothstep(0, 1, u);  // ahead, round the right, behind
         const double r = 10 + 4 * u;
         return Pose{{r * std::cos(a), r * std::sin(a), 0.5 + 7.5 * u * u}, {0, 0, 0.3}};
       }},
      {"pull back and up", 6,
       [](double u) { return Pose{ease({0, -6, 1.5}, {3, -40, 12}, u), {0, 1, 0.4}}; }},
  };
}

// Rotation whose first column is the view direction and third the up vector.
Quat lookRotation(const Pose& pose) {
  const V3 f = normalized(pose.target - pose.eye);
  const V3 r = normalized(cross(f, pose.up));
  const V3 u = cross(r, f);
  const V3 y = cross(u, f);  // completes a right-handed frame: f × y = u
  // R columns: f, y, u; element R[row][col].
  const double m[3][3] = {{f.x, y.x, u.x}, {f.y, y.y, u.y}, {f.z, y.z, u.z}};
  Quat q;
  const double trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0) {
    const double s = 0.5 / std::sqrt(trace + 1);
    q = {(m[2][1] - m[1][2]) * s, (m[0][2] - m[2][0]) * s, (m[1][0] - m[0][1]) * s, 0.25 / s};
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const double s = 2 * std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]);
    q = {0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
  } else if (m[1][1] > m[2][2]) {
    const double s = 2 * std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]);
    q = {(m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
  } else {
    const double s = 2 * std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]);
    q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s};
  }
  return q;
}

}  // namespace

std::vector<SceneKey> sceneKeys(int scene) {
  const Move move = moves().at(static_cast<std::size_t>(scene));
  // One key a second (six scene-clock units), and always both ends.
  const int count = std::max(2, static_cast<int>(std::lround(move.seconds)) + 1);
  std::vector<SceneKey> keys;
  for (int i = 0; i < count; ++i) {
    const double u = double(i) / (count - 1);
    const Pose pose = move.at(u);
    SceneKey key;
    key.time = u * move.seconds * 6;
    key.position = pose.eye;
    key.rotation = lookRotation(pose);
    // Keep neighbouring rotations in one hemisphere so they blend the short way.
    if (!keys.empty()) {
      const Quat& p = keys.back().rotation;
      if (p.x * key.rotation.x + p.y * key.rotation.y + p.z * key.rotation.z + p.w * key.rotation.w < 0)
        key.rotation = {-key.rotation.x, -key.rotation.y, -key.rotation.z, -key.rotation.w};
    }
    keys.push_back(key);
  }
  return keys;
}

std::string sceneText(int scene) {
  std::string text;
  char line[128];
  for (const SceneKey& key : sceneKeys(scene)) {
    text += "keyframe\n";
    std::snprintf(line, sizeof line, "position V(%.5f %.5f %.5f)\n", key.position.x, key.position.y, key.position.z);
    text += line;
    std::snprintf(line, sizeof line, "quaternion Q(%.7f %.7f %.7f %.7f)\n", key.rotation.x, key.rotation.y,
                  key.rotation.z, key.rotation.w);
    text += line;
    std::snprintf(line, sizeof line, "time %.4f\n", key.time);
    text += line;
    text += "end\n";
  }
  text += "ENDKEYS\n";
  return text;
}

namespace {

void writeScenes(Output& out) {
  for (int i = 0; i < kSceneCount; ++i) out.writeText("scene" + std::to_string(i) + ".txt", sceneText(i));
}

GeneratorRegistration registration("world: camera scenes", 50, &writeScenes);

}  // namespace

}  // namespace contentgen::world
