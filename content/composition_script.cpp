// Composition scripts; see composition_script.h.
#include "content/composition_script.h"

#include "content/line_scan.h"
#include "data/data_file.h"
#include "data/load_stop.h"
#include "gfx/render_state.h"

namespace content {
namespace {

// Reads one line of a group into `group`; ignores lines it does not know.
void readGroupLine(const std::string& line, GroupDescription& group) {
  // A technique line needs its name, a mesh line only its name (a number after it is read and
  // dropped), a collect line both prefix and count; a line short of these adds nothing, so
  // "collect tree" is lost while "mesh rock" is kept.
  GroupLine entry;
  if (startsWith(line, "technique")) {
    entry.kind = GroupLine::Kind::Technique;
    if (LineScan(line).literal("technique ").word(entry.name).conversions() == 1) group.lines.push_back(entry);
  } else if (startsWith(line, "mesh")) {
    entry.kind = GroupLine::Kind::Mesh;
    int ignored = 0;
    if (LineScan(line).literal("mesh ").word(entry.name).integer(ignored).conversions() >= 1) {
      group.lines.push_back(entry);
    }
  } else if (startsWith(line, "collect")) {
    entry.kind = GroupLine::Kind::Collect;
    if (LineScan(line).literal("collect ").word(entry.name).integer(entry.count).conversions() == 2) {
      group.lines.push_back(entry);
    }
  }
}

}  // namespace

std::vector<GroupDescription> readCompositionScript(data::DataFile& file) {
  std::vector<GroupDescription> groups;
  std::string line;
  // Every line delivered is looked at, a last one without a line feed too.
  bool more = file.readLine(line);
  if (startsWith(line, "end")) return groups;  // the title line
  while (more) {
    more = file.readLine(line);
    // Only an "end" between groups stops reading; inside a group it reaches readGroupLine and is
    // ignored like any unknown line.
    if (startsWith(line, "end")) break;
    if (!startsWith(line, "render")) continue;
    GroupDescription group;
    bool closed = false;
    while (more && !closed) {
      more = file.readLine(line);
      if (startsWith(line, "}")) {
        closed = true;
      } else {
        readGroupLine(line, group);
      }
    }
    // When the data runs out before "}", the group read so far is dropped.
    if (closed) groups.push_back(std::move(group));
  }
  return groups;
}

std::vector<std::string> collectNames(const std::string& prefix, int count) {
  std::vector<std::string> names;
  // collectNames("tree", 12) gives tree01 … tree09, tree10, tree11, tree12; a count of zero or
  // less gives no names.
  for (int i = 1; i <= count; ++i) names.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i));
  return names;
}

void MeshList::add(const std::string& name) {
  meshes.emplace_back();
  meshes.back().load(name);
}

void MeshList::add(const std::string& name, MeshCache& cache) { meshes.push_back(cache.mesh(name)); }

void MeshList::reserve(int n) {
  // Room is added on top of the meshes already held, since several collect lines may fill one
  // group.
  if (n > 0) meshes.reserve(meshes.size() + static_cast<std::size_t>(n));
}

void MeshList::draw() const {
  for (const Mesh& mesh : meshes) mesh.draw();
}

void CompositionScript::load(const std::string& name) {
  MeshCache cache;
  load(name, cache);
}

void CompositionScript::load(const std::string& name, MeshCache& cache) {
  data::DataFile file;
  file.open(name);
  const std::vector<GroupDescription> descriptions = readCompositionScript(file);
  // The member is released once its text has been read, before any mesh or technique is loaded.
  file.release();
  for (const GroupDescription& description : descriptions) {
    groups.emplace_back();
    RenderGroup& group = groups.back();
    for (const GroupLine& line : description.lines) {
      // A stop leaves the groups loaded so far in place, the last one possibly half filled; each
      // group is appended before its lines are loaded, so one with no lines still exists.
      if (data::loadStopRequested()) return;
      switch (line.kind) {
        case GroupLine::Kind::Technique:
          group.technique.load(line.name);
          break;
        case GroupLine::Kind::Mesh:
          group.meshes.add(line.name, cache);
          break;
        case GroupLine::Kind::Collect: {
          // The archive cannot hold more meshes than it has members: a
          // larger count is bounded by that instead of asking for memory
          // and member lookups without end.
          const long members = static_cast<long>(data::archiveMemberCount());
          // With 120 archive members a count of 500 becomes 120; a negative count reserves nothing
          // and collects no names.
          const int count = line.count < members ? line.count : static_cast<int>(members);
          group.meshes.reserve(count);
          for (const std::string& mesh : collectNames(line.name, count)) {
            if (data::loadStopRequested()) return;
            group.meshes.add(mesh, cache);
          }
          break;
        }
      }
    }
  }
}

bool CompositionScript::opaque() const {
  for (const RenderGroup& group : groups) {
    const Technique& t = group.technique;
    // Any one group that blends, skips the depth test or leaves depth unwritten makes the whole
    // script non-opaque; a script with no groups counts as opaque.
    if (t.blend || !t.depthTest || !t.depthWrite) return false;
  }
  return true;
}

void CompositionScript::draw() const {
  for (const RenderGroup& group : groups) {
    group.technique.apply();
    group.meshes.draw();
  }
  gfx::setDecalOffset(false);  // a later pass's offset is no one else's
}

}  // namespace content
