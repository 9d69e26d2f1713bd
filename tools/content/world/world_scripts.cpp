// Composition scripts and technique files; see world_scripts.h.
#include "world_scripts.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace contentgen::world {

namespace {

// A technique file name paired with the mesh entries drawn with it inside one "render" block.
struct Group {
  std::string technique;
  std::vector<MeshEntry> meshes;
};

struct Registry {
  std::map<std::string, TechniqueDescription> techniques;
  // (script, layer, sequence) -> group; the sequence keeps declaration order.
  std::map<std::tuple<int, int, int>, Group> groups;
  // Incremented by each addGroup call, so two groups with the same script and layer get distinct
  // keys and keep the order in which they were added.
  int sequence = 0;
};

// A function-local static, built on first use and shared by defineTechnique, addGroup and
// writeScripts.
Registry& registry() {
  static Registry r;
  return r;
}

std::string scriptText(Composition which, const char* title) {
  std::ostringstream text;
  text << title << "\n";
  // The map is ordered by script, then layer, then sequence, so lower layer numbers are written
  // first; groups of the other script are skipped.
  for (const auto& entry : registry().groups) {
    if (std::get<0>(entry.first) != static_cast<int>(which)) continue;
    const Group& g = entry.second;
    text << "render\n{\n  technique " << g.technique << "\n";
    for (const MeshEntry& m : g.meshes) {
      // Any count of zero or below is written as a single "mesh NAME 0" line.
      if (m.count > 0) text << "  collect " << m.name << " " << m.count << "\n";
      else text << "  mesh " << m.name << " 0\n";
    }
    text << "}\n";
  }
  text << "end\n";
  return text.str();
}

}  // namespace

std::string formatTechnique(const TechniqueDescription& description) {
  std::ostringstream text;
  // Blend::None writes no blend line.
  switch (description.blend) {
    case TechniqueDescription::Blend::Alpha: text << "alphablend\n"; break;
    case TechniqueDescription::Blend::Add: text << "addblend\n"; break;
    case TechniqueDescription::Blend::Multiply: text << "multblend\n"; break;
    case TechniqueDescription::Blend::None: break;
  }
  if (!description.texture0.empty()) text << "texture 0 " << description.texture0 << "\n";
  if (!description.texture1.empty()) text << "texture 1 " << description.texture1 << "\n";
  if (description.tile > 0) text << "tiled " << description.tile << "\n";
  if (description.twoSided) text << "2sided\n";
  if (description.alphaTest) text << "alpha test\n";
  // The default of -1 omits the "pass" line.
  if (description.pass >= 0) text << "pass " << description.pass << "\n";
  if (description.noDepthWrite) text << "depth write\n";
  text << "end\n";
  return text.str();
}

void defineTechnique(const std::string& name, const TechniqueDescription& description) {
  registry().techniques[name] = description;
}

void addGroup(Composition script, int layerIndex, const std::string& technique, const std::vector<MeshEntry>& meshes) {
  Registry& r = registry();
  // A technique must be defined before any group names it; otherwise this throws std::logic_error.
  if (!r.techniques.count(technique)) throw std::logic_error("undefined technique " + technique);
  r.groups[{static_cast<int>(script), layerIndex, r.sequence++}] = Group{technique, meshes};
}

void writeScripts(Output& out) {
  // Technique files come out in name order, one per defined name, under "technique\".
  for (const auto& t : registry().techniques) out.writeText("technique\\" + t.first, formatTechnique(t.second));
  out.writeText("land.txt", scriptText(Composition::Landscape, "landscape: ground, track and trackside"));
  out.writeText("test.txt", scriptText(Composition::Scenery, "scenery in front of the cars"));
}

}  // namespace contentgen::world
