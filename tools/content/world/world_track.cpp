// The track and what lines it: asphalt with its edge lines and the dark
// band of rubber along the racing line, the start line and grid, kerbs,
// gravel traps, the pit lane, guard rails, tyre walls, the pit wall and
// advertising boards. Ground-level pieces carry the light map as their
// second texture so that the shadows fall across them too.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kit/content_kit.h"
#include "world_circuit.h"
#include "world_layout.h"
#include "world_mesh.h"
#include "world_noise.h"
#include "world_scripts.h"
#include "world_terrain.h"
#include "world_textures.h"

namespace contentgen::world {

namespace {

constexpr double kPitLaneInner = 4.9, kPitLaneOuter = 8.7;
constexpr double kPitEntry0 = 14, kPitEntry1 = 46, kPitExit0 = 186, kPitExit1 = 218;

// Arc lengths at which to cut the ribbons, dense in corners, from `from` for
// `span` units. They are not wrapped, so that coordinates along the arc run
// on without a jump; every lookup wraps them.
std::vector<double> cutPoints(double from, double span) {
  const Circuit& c = Circuit::get();
  std::vector<double> cuts;
  double s = 0;
  while (s < span) {
    cuts.push_back(from + s);
    s += std::fabs(c.at(from + s).curvature) > 1.0 / 60 ? 0.6 : 2.0;
  }
  cuts.push_back(from + span);
  return cuts;
}

struct Ribbon {
  std::function<double(double)> inner, outer;       // lateral offsets (left positive)
  std::function<double(double, double)> height;     // z above the track at (s, lateral)
  std::function<V2(double s, double lateral, double across)> uv;  // across 0..1
  std::function<V3(double s, double lateral)> colour;
  int across = 1;                                  // strips across
  // Where this holds (at either end of a cut), the outer edge is closed by a
  // face hanging down to `skirtDownTo` above the track, so that a raised
  // ribbon meets a lower one beyond it without a gap for the ground to show.
  std::function<bool(double s)> skirtAt;
  double skirtDownTo = 0;
};

// Adds a ribbon over the cuts to the series, oriented to face up.
void addRibbon(MeshSeries& series, const std::vector<double>& cuts, const Ribbon& r) {
  const Circuit& c = Circuit::get();
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const double sa = cuts[k], sb = cuts[k + 1];
    const TrackSample ta = c.at(sa), tb = c.at(sb);
    const double la0 = r.inner(sa), la1 = r.outer(sa), lb0 = r.inner(sb), lb1 = r.outer(sb);
    if (std::fabs(la1 - la0) < 1e-3 && std::fabs(lb1 - lb0) < 1e-3) continue;
    const V2 mid = (ta.pos + tb.pos) * 0.5 + ta.left * ((la0 + la1) / 2);
    MeshBuilder& mesh = series.at(mid.x, mid.y);
    std::vector<std::uint32_t> rowA, rowB;
    for (int m = 0; m <= r.across; ++m) {
      const double f = double(m) / r.across;
      for (int end = 0; end < 2; ++end) {
        const TrackSample& t = end ? tb : ta;
        const double s = end ? sb : sa;
        // The edges take the offsets exactly, so that neighbouring ribbons
        // that share an edge share its vertices.
        const double a = end ? lb0 : la0, b = end ? lb1 : la1;
        const double lat = m == 0 ? a : m == r.across ? b : lerp(a, b, f);
        const V2 p = t.pos + t.left * lat;
        const std::uint32_t v = mesh.vertex({p.x, p.y, t.z + r.height(s, lat)}, r.uv(s, lat, f), lightMapCoord(p.x, p.y),
                                            r.colour(s, lat));
        (end ? rowB : rowA).push_back(v);
      }
    }
    // Lateral grows to the left: keep counter-clockwise from above whichever
    // way the offsets run.
    const bool leftward = (la1 + lb1) > (la0 + lb0);
    for (int m = 0; m < r.across; ++m) {
      if (leftward) mesh.quad(rowA[m], rowB[m], rowB[m + 1], rowA[m + 1]);
      else mesh.quad(rowA[m], rowA[m + 1], rowB[m + 1], rowB[m]);
    }
    if (!r.skirtAt || !(r.skirtAt(sa) || r.skirtAt(sb))) continue;
    // The skirt faces outward, carrying the outer edge's texture and a
    // darker colour, as the side of a kerb would.
    std::uint32_t bottom[2];
    for (int end = 0; end < 2; ++end) {
      const TrackSample& t = end ? tb : ta;
      const double s = end ? sb : sa;
      const double lat = end ? lb1 : la1;
      const V2 p = t.pos + t.left * lat;
      bottom[end] = mesh.vertex({p.x, p.y, t.z + r.skirtDownTo}, r.uv(s, lat, 1), lightMapCoord(p.x, p.y),
                                r.colour(s, lat) * 0.7);
    }
    const std::uint32_t topA = rowA[r.across], topB = rowB[r.across];
    if (leftward) mesh.quad(topA, topB, bottom[1], bottom[0]);
    else mesh.quad(topA, bottom[0], bottom[1], topB);
  }
}

double arcV(double s, double repeat) { return s / repeat; }

double pitBlend(double s, double a, double b) { return smoothstep(a, b, s); }

void writeTrack(Output& out) {
  const Circuit& c = Circuit::get();
  const double hw = kTrackHalfWidth;
  const std::vector<double> lap = cutPoints(0, c.lapLength());

  // Asphalt: u across the width (edge lines at both sides), v along.
  MeshSeries track(2, true, 64);
  Ribbon asphalt;
  asphalt.inner = [&](double) { return -hw; };
  asphalt.outer = [&](double) { return hw; };
  asphalt.height = [](double, double) { return 0.0; };
  asphalt.uv = [](double s, double, double f) { return V2{f, arcV(s, 5.0)}; };
  asphalt.colour = [&](double s, double lat) {
    // Rubber laid down along the racing lines, heaviest on the ideal one.
    double dark = 0.3 * std::exp(-std::pow((lat - c.lineOffset(0, s)) / 0.32, 2));
    for (int k = 1; k < 4; ++k) dark += 0.06 * std::exp(-std::pow((lat - c.lineOffset(k, s)) / 0.3, 2));
    const double patch = 0.06 * (fractalNoise(s / 9.0, lat, 2, 71) - 0.5);
    const double g = std::clamp(1.0 - dark + patch, 0.55, 1.0);
    return V3{g, g, g};
  };
  asphalt.across = 8;
  addRibbon(track, lap, asphalt);

  // Pit lane: leaves the track's right edge, runs beside the pit wall and
  // rejoins after it.
  const int pit = c.pitSide();
  Ribbon lane;
  auto laneInner = [&](double s) {
    if (s < kPitEntry1) return hw + (kPitLaneInner - hw) * pitBlend(s, kPitEntry0, kPitEntry1);
    if (s > kPitExit0) return hw + (kPitLaneInner - hw) * (1 - pitBlend(s, kPitExit0, kPitExit1));
    return kPitLaneInner;
  };
  auto laneOuter = [&](double s) {
    if (s < kPitEntry1) return hw + 3.2 + (kPitLaneOuter - hw - 3.2) * pitBlend(s, kPitEntry0, kPitEntry1);
    if (s > kPitExit0) return hw + 3.2 + (kPitLaneOuter - hw - 3.2) * (1 - pitBlend(s, kPitExit0, kPitExit1));
    return kPitLaneOuter;
  };
  lane.inner = [&](double s) { return pit * laneInner(s); };
  lane.outer = [&](double s) { return pit * laneOuter(s); };
  lane.height = [](double, double) { return 0.0; };
  lane.uv = [](double s, double, double f) { return V2{0.12 + 0.76 * f, arcV(s, 5.0)}; };
  lane.colour = [](double, double) { return V3{1.05, 1.05, 1.05}; };
  lane.across = 2;
  addRibbon(track, cutPoints(kPitEntry0, kPitExit1 - kPitEntry0), lane);
  const int trackCount = track.write(out, "track");

  // Paint: start line and grid boxes, a hair above the asphalt, drawn with
  // the white of the edge line's part of the asphalt picture.
  MeshSeries paint(2, true, 400);
  Ribbon line;
  line.height = [](double, double) { return 0.012; };
  line.uv = [](double, double, double) { return V2{0.035, 0.5}; };
  line.colour = [](double, double) { return V3{1, 1, 1}; };
  line.inner = [&](double) { return -hw + 0.08; };
  line.outer = [&](double) { return hw - 0.08; };
  addRibbon(paint, {c.startLine() - 0.15, c.startLine() + 0.15}, line);
  for (int slot = 0; slot < 10; ++slot) {
    const double s = c.startLine() - 3.0 - slot * 2.2;
    const double lat = slot % 2 ? -0.55 : 0.55;
    line.inner = [=](double) { return lat - 0.35; };
    line.outer = [=](double) { return lat + 0.35; };
    addRibbon(paint, {s - 0.07, s + 0.07}, line);
  }
  const int paintCount = paint.write(out, "paint");

  // Kerbs along both edges through the corners, rising toward the outside.
  // The inner edge lies exactly on the asphalt's edge, vertex for vertex, and
  // where a gravel trap lies beyond, the raised outer edge is skirted down to
  // the gravel's own edge: the ground below never shows through either seam.
  MeshSeries kerbs(2, true, 64);
  for (int side : {-1, 1}) {
    Ribbon kerb;
    kerb.inner = [=](double) { return side * hw; };
    kerb.outer = [=](double s) { return side * (hw + (c.kerbAt(s, side) ? kKerbWidth : 0.0)); };
    kerb.height = [=](double, double lat) { return kKerbRise * clamp01((std::fabs(lat) - hw) / kKerbWidth); };
    kerb.uv = [](double s, double, double f) { return V2{f, arcV(s, 2.4)}; };
    kerb.colour = [](double, double) { return V3{1, 1, 1}; };
    kerb.skirtAt = [&c, side](double s) { return c.gravelWidth(s, side) > 0; };
    kerb.skirtDownTo = -kGravelBelowTrack;
    addRibbon(kerbs, lap, kerb);
  }
  const int kerbCount = kerbs.write(out, "kerb");

  // Gravel traps on the outside of the corners, just below the track.
  MeshSeries gravel(2, true, 64);
  for (int side : {-1, 1}) {
    Ribbon trap;
    trap.inner = [=](double) { return side * (hw + kKerbWidth); };
    trap.outer = [&, side](double s) { return side * (hw + kKerbWidth + c.gravelWidth(s, side)); };
    trap.height = [](double, double) { return -kGravelBelowTrack; };
    trap.uv = [&](double s, double lat, double) {
      const TrackSample t = c.at(s);
      const V2 p = t.pos + t.left * lat;
      return V2{p.x / 5, p.y / 5};
    };
    trap.colour = [](double, double) { return V3{0.9, 0.9, 0.9}; };
    trap.across = 2;
    addRibbon(gravel, lap, trap);
  }
  const int gravelCount = gravel.write(out, "gravel");

  TechniqueDescription road;
  road.texture0 = kAsphaltTexture;
  road.texture1 = kLightMapTexture;
  road.pass = 0;
  defineTechnique("track.txt", road);
  TechniqueDescription painted = road;
  painted.pass = -1;
  defineTechnique("paint.txt", painted);
  TechniqueDescription kerbPass = road;
  kerbPass.texture0 = kKerbTexture;
  defineTechnique("kerb.txt", kerbPass);
  TechniqueDescription gravelPass = road;
  gravelPass.texture0 = kGravelTexture;
  defineTechnique("gravel.txt", gravelPass);
  addGroup(Composition::Landscape, layer::kRoad, "gravel.txt", {{"gravel", gravelCount}});
  addGroup(Composition::Landscape, layer::kRoad, "track.txt", {{"track", trackCount}});
  addGroup(Composition::Landscape, layer::kRoad, "kerb.txt", {{"kerb", kerbCount}});
  addGroup(Composition::Landscape, layer::kRoad, "paint.txt", {{"paint", paintCount}});
}

// ---------------------------------------------------------------------------
// Barriers and boards.

// A vertical strip along the track at lateral offset(s), from z0 to z1 above
// the track surface, facing the track; u along the arc, v up.
void addWall(MeshSeries& series, const std::vector<double>& cuts, std::function<double(double)> offset, double z0,
             double z1, double uRepeat, double vTop, double vBottom) {
  const Circuit& c = Circuit::get();
  const V3 sun = sunDirection();
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const double sa = cuts[k], sb = cuts[k + 1];
    const TrackSample ta = c.at(sa), tb = c.at(sb);
    const double oa = offset(sa), ob = offset(sb);
    const V2 pa = ta.pos + ta.left * oa, pb = tb.pos + tb.left * ob;
    if (length(pb - pa) < 1e-4) continue;
    const V2 facing = normalized(ta.left * (oa > 0 ? -1.0 : 1.0));
    const double light = kAmbientLight + kDirectLight * std::clamp(dot(V3{facing.x, facing.y, 0}, sun) / sun.z, 0.0, 1.0);
    const V3 colour{light, light, light};
    MeshBuilder& mesh = series.at(pa.x, pa.y);
    const double ua = sa / uRepeat, ub = ua + length(pb - pa) / uRepeat;
    const std::uint32_t a0 = mesh.vertex({pa.x, pa.y, ta.z + z0}, {ua, vBottom}, {}, colour);
    const std::uint32_t b0 = mesh.vertex({pb.x, pb.y, tb.z + z0}, {ub, vBottom}, {}, colour);
    const std::uint32_t b1 = mesh.vertex({pb.x, pb.y, tb.z + z1}, {ub, vTop}, {}, colour);
    const std::uint32_t a1 = mesh.vertex({pa.x, pa.y, ta.z + z1}, {ua, vTop}, {}, colour);
    mesh.quad(a0, b0, b1, a1);
  }
}

void writeBarriers(Output& out) {
  const Circuit& c = Circuit::get();
  const std::vector<double> lap = cutPoints(0, c.lapLength());
  const int pit = c.pitSide();
  auto inPitGap = [&](double s, int side) {
    return side == pit && ((s > kPitEntry0 - 2 && s < kPitEntry1 + 2) || (s > kPitExit0 - 2 && s < kPitExit1 + 2));
  };
  auto onPitWall = [&](double s, int side) { return side == pit && s >= kPitEntry1 + 2 && s <= kPitExit0 - 2; };

  MeshSeries armco(1, true, 64), tyres(1, true, 64), walls(1, true, 64);
  for (int side : {-1, 1}) {
    // Split the lap into runs of one barrier kind.
    std::vector<double> run;
    int kind = -1;  // 0 armco, 1 tyres, 2 pit wall, 3 none
    auto flush = [&]() {
      if (run.size() >= 2 && kind != 3) {
        auto offset = [&c, side, kind](double s) { return side * (kind == 2 ? 4.6 : c.barrierOffset(s, side)); };
        if (kind == 0) addWall(armco, run, offset, 0.05, 0.2, 2.0, 1, 0);
        if (kind == 1) addWall(tyres, run, offset, 0.0, 0.24, 1.0, 1, 0);
        if (kind == 2) addWall(walls, run, offset, 0.0, 0.3, 3.0, 0.5, 0);
      }
      run.clear();
    };
    for (double s : lap) {
      const int k = inPitGap(s, side) ? 3 : onPitWall(s, side) ? 2 : c.gravelWidth(s, side) > 0.5 ? 1 : 0;
      if (k != kind) {
        if (!run.empty() && k != 3 && kind != 3) run.push_back(s);  // join the ends
        flush();
        kind = k;
      }
      run.push_back(s);
    }
    flush();
  }
  const int armcoCount = armco.write(out, "armco");
  const int tyreCount = tyres.write(out, "tyrewall");
  const int wallCount = walls.write(out, "pitwall");

  // Advertising boards behind the barrier along the straights.
  MeshSeries boards(1, true, 96);
  const double boardLength = 3.6;
  int brand = 0;
  for (int side : {-1, 1}) {
    for (double s = 6; s < c.lapLength() - 6; s += 9.5) {
      bool straight = true;
      for (double d = -boardLength; d <= boardLength; d += 0.5)
        straight = straight && std::fabs(c.at(s + d).curvature) < 1e-3 && c.gravelWidth(s + d, side) < 0.1;
      if (!straight || inPitGap(s, side) || onPitWall(s, side)) continue;
      const double offset = side * (c.barrierOffset(s, side) + 0.45);
      const TrackSample t = c.at(s);
      const V2 along = t.dir * (boardLength / 2);
      const V2 centre = t.pos + t.left * offset;
      // Seen from the track the board reads left to right.
      const V2 a = side > 0 ? centre + along : centre - along;
      const V2 b = side > 0 ? centre - along : centre + along;
      const int row = brand++ % kAdvertCount;
      const double vTop = 1 - row / double(kAdvertCount), vBottom = vTop - 1.0 / kAdvertCount + 0.004;
      const V2 facing = t.left * double(-side);
      const V3 sun = sunDirection();
      const double light = kAmbientLight + kDirectLight * std::clamp(dot(V3{facing.x, facing.y, 0}, sun) / sun.z, 0.2, 1.0);
      MeshBuilder& mesh = boards.at(centre.x, centre.y);
      const double z0 = groundHeight(centre.x, centre.y) + 0.06, z1 = z0 + 0.42;
      mesh.flatQuad({a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}, {0, vBottom}, {1, vTop},
                    {light, light, light});
    }
  }
  const int boardCount = boards.write(out, "boards");

  auto sided = [](const char* texture) {
    TechniqueDescription t;
    t.texture0 = texture;
    t.twoSided = true;
    return t;
  };
  defineTechnique("armco.txt", sided(kArmcoTexture));
  defineTechnique("tyrewall.txt", sided(kTyresTexture));
  defineTechnique("concrete.txt", sided(kConcreteTexture));
  defineTechnique("boards.txt", sided(kAdvertTexture));
  addGroup(Composition::Landscape, layer::kSolid, "armco.txt", {{"armco", armcoCount}});
  addGroup(Composition::Landscape, layer::kSolid, "tyrewall.txt", {{"tyrewall", tyreCount}});
  addGroup(Composition::Landscape, layer::kSolid, "concrete.txt", {{"pitwall", wallCount}});
  addGroup(Composition::Landscape, layer::kSolid, "boards.txt", {{"boards", boardCount}});
}

GeneratorRegistration trackRegistration("world: track", 32, &writeTrack);
GeneratorRegistration barrierRegistration("world: barriers", 33, &writeBarriers);

}  // namespace

}  // namespace contentgen::world
