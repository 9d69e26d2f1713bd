// The two composition scripts ("land.txt", drawn before the cars, and
// "test.txt", drawn after them) and the technique files their groups use.
// The scenery generators declare their groups here as they write meshes;
// the scripts are written last, groups ordered by layer so that opaque
// ground comes first and blended things last.
#pragma once

#include <string>
#include <vector>

#include "kit/content_kit.h"

namespace contentgen::world {

// One material pass, written as "technique\NAME".
struct TechniqueDescription {
  std::string texture0;  // empty: untextured
  std::string texture1;  // second texture on unit 1 (modulates)
  int tile = 0;          // > 0: texture coordinates of unit 0 scaled by it
  int pass = -1;         // >= 0: written as "pass N" (0 first pass, > 0 later)
  enum class Blend { None, Alpha, Add, Multiply } blend = Blend::None;
  bool twoSided = false;
  bool alphaTest = false;
  bool noDepthWrite = false;
};

// The text of a technique file.
std::string formatTechnique(const TechniqueDescription& description);

enum class Composition { Landscape, Scenery };

// Layers, drawn in this order within a script. The opaque layers that hide
// the most ground come first: the track and the solid objects fill the depth
// buffer, and the ground drawn after them shades only the pixels it shows
// (they do not meet at equal depths, so the picture is the same).
namespace layer {
constexpr int kRoad = 10;
constexpr int kSolid = 20;
constexpr int kGround = 30;
constexpr int kAlphaTested = 40;
constexpr int kBlended = 50;
}  // namespace layer

// A mesh entry of a group: a single mesh or a numbered series.
struct MeshEntry {
  std::string name;
  int count = 0;  // 0: "mesh NAME 0"; > 0: "collect NAME COUNT"
};

void defineTechnique(const std::string& name, const TechniqueDescription& description);
void addGroup(Composition script, int layer, const std::string& technique, const std::vector<MeshEntry>& meshes);

// Writes both scripts and every technique defined; run after all scenery.
void writeScripts(Output& out);

}  // namespace contentgen::world
