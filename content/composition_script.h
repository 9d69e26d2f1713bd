// Composition scripts ("land.txt", "test.txt"): the static scenery as groups
// of meshes, each drawn with one technique, in file order.
//
//   Title line (ignored unless it starts with "end")
//   render            opens a group (other lines between groups are ignored)
//   {                 (ignored, like any unknown line inside a group)
//   technique NAME    loads technique\NAME into the group's technique
//   mesh NAME N       adds meshes\NAME.dat (N has no effect)
//   collect P N       adds meshes\P01.dat … P09, P10 … PN
//   }                 closes the group
//   end               ends the script
//
// A group still open when the data ends is dropped. Reading is separate from
// loading (which needs GL), so scripts can be read without a context. Each
// mesh is read and compiled once, however many groups name it; a load stops
// part-way when data::loadStopRequested() says so.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "content/mesh.h"
#include "content/mesh_cache.h"
#include "content/technique.h"

namespace data {
class DataFile;
}

namespace content {

class MeshList {
 public:
  virtual ~MeshList() = default;

  // Loads meshes\NAME.dat and appends it.
  void add(const std::string& name);
  // Appends meshes\NAME.dat from `cache`, loading it only when the cache
  // does not hold it yet.
  void add(const std::string& name, MeshCache& cache);
  // Makes room for n meshes (n ≤ 0: nothing).
  void reserve(int n);
  // Calls each mesh's display list, in order, when its box is in the view frustum.
  void draw() const;

  std::size_t count() const { return meshes.size(); }

  std::vector<Mesh> meshes;
};

class RenderGroup {
 public:
  virtual ~RenderGroup() = default;

  Technique technique;
  MeshList meshes;
};

class CompositionScript {
 public:
  virtual ~CompositionScript() = default;

  // Reads the member and loads every group's techniques, textures and
  // meshes. A missing member yields no groups.
  void load(const std::string& name);
  // The same, taking meshes from `cache` (shared by the scripts of a scene,
  // so a mesh both scripts name is compiled once).
  void load(const std::string& name, MeshCache& cache);
  // For each group in order: apply its technique, then draw its meshes.
  void draw() const;
  // True when every group draws opaque, depth-tested surfaces that write
  // depth: nothing it draws lets what lies behind show through.
  bool opaque() const;

  std::vector<RenderGroup> groups;
};

// One line of a group, as read.
struct GroupLine {
  enum class Kind { Technique, Mesh, Collect };
  Kind kind = Kind::Mesh;
  std::string name;  // technique name, mesh name or collect prefix
  int count = 0;     // collect: how many meshes
};

// A group as read: its lines in file order.
struct GroupDescription {
  std::vector<GroupLine> lines;
};

// Reads a script's groups from `file`, loading nothing.
std::vector<GroupDescription> readCompositionScript(data::DataFile& file);

// The mesh names "collect prefix count" stands for: prefix01 … prefix09,
// prefix10, …, prefix + count.
std::vector<std::string> collectNames(const std::string& prefix, int count);

}  // namespace content
