// Trackside scenery: trees as crossed alpha-tested quads in groups, the pit
// building with its garages and glazed upper floor, grandstands full of
// spectators under their roofs, catch fences, the bridge over the back
// section and the start gantry. Faces carry their sunlight as baked colour.
// What may stand between the camera and a car (near trees, fences, bridge,
// gantry, glass) goes to the second script, drawn after the cars.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/content_kit.h"
#include "world_circuit.h"
#include "world_layout.h"
#include "world_mesh.h"
#include "world_scripts.h"
#include "world_terrain.h"
#include "world_textures.h"

namespace contentgen::world {

namespace {

// For a face pointing straight up, dot / sun.z is exactly 1, giving ambient plus full direct
// light. Faces turned toward the sun get up to 1.15 times the direct term, and faces turned away
// get ambient only.
double faceLight(V3 normal) {
  const V3 sun = sunDirection();
  return kAmbientLight + kDirectLight * std::clamp(dot(normalized(normal), sun) / sun.z, 0.0, 1.15);
}

// A quad with its own vertices, turned so that its front faces `outward`;
// uv corners follow the given order (p0 at uv0 ... p3 at uv3).
void face(MeshBuilder& mesh, V3 p0, V3 p1, V3 p2, V3 p3, V2 uv0, V2 uv1, V2 uv2, V2 uv3, V3 outward, double shade = 1) {
  const double light = faceLight(outward) * shade;
  const V3 colour{light, light, light};
  // Each face gets its own four vertices so that its baked light colour and uv corners are not
  // shared with neighbouring faces.
  const std::uint32_t a = mesh.vertex(p0, uv0, {}, colour), b = mesh.vertex(p1, uv1, {}, colour);
  const std::uint32_t c = mesh.vertex(p2, uv2, {}, colour), d = mesh.vertex(p3, uv3, {}, colour);
  // Keeps the given order when the quad's winding normal points along `outward`, and reverses it
  // otherwise. Callers can therefore list corners in either direction.
  if (dot(cross(p1 - p0, p2 - p0), outward) >= 0) mesh.quad(a, b, c, d);
  else mesh.quad(a, d, c, b);
}

// An axis-free box: base rectangle corners c0..c3 (counter-clockwise from
// above) from z0 to z1, one texture stretched per face by `repeat` units.
void box(MeshBuilder& mesh, const V2 (&c)[4], double z0, double z1, double repeat) {
  // Each side's outward normal is horizontal, from the corner average to the side's midpoint,
  // which assumes a convex base. A top face is emitted but no bottom face.
  V2 centre{0, 0};
  for (const V2& p : c) centre = centre + p * 0.25;
  for (int k = 0; k < 4; ++k) {
    const V2 a = c[k], b = c[(k + 1) % 4];
    const V2 mid = (a + b) * 0.5;
    const V3 out = normalized(lift(mid - centre, 0));
    const double u = length(b - a) / repeat, v = (z1 - z0) / repeat;
    face(mesh, lift(a, z0), lift(b, z0), lift(b, z1), lift(a, z1), {0, 0}, {u, 0}, {u, v}, {0, v}, out);
  }
  face(mesh, lift(c[0], z1), lift(c[1], z1), lift(c[2], z1), lift(c[3], z1), {0, 0}, {length(c[1] - c[0]) / repeat, 0},
       {length(c[1] - c[0]) / repeat, length(c[2] - c[1]) / repeat}, {0, length(c[2] - c[1]) / repeat}, {0, 0, 1});
}

// ---------------------------------------------------------------------------

void writeTrees(Output& out) {
  MeshSeries far(1, true, 60), near(1, true, 60);
  for (const TreePlacement& tree : layout().trees) {
    // Trees marked nearTrack go into their own series, so they can be drawn in the later Scenery
    // group.
    MeshBuilder& mesh = tree.nearTrack ? near.at(tree.base.x, tree.base.y) : far.at(tree.base.x, tree.base.y);
    // The tree texture is read as a 2 × 2 atlas chosen by kind. The 0.002 inset and 0.496 span
    // keep sampling off neighbouring cells. For example, kind 3 gives u 0.502..0.998 and v
    // 0.002..0.498.
    const int col = tree.kind % 2, row = tree.kind / 2;
    const double u0 = col * 0.5 + 0.002, u1 = u0 + 0.496;
    const double vTop = 1 - row * 0.5 - 0.002, vBottom = vTop - 0.496;
    // Two quads crossed at a right angle, rotated by tree.turn, each tree.width wide and centred
    // on the base.
    for (int k = 0; k < 2; ++k) {
      const double a = tree.turn + k * kPi / 2;
      const V2 half = V2{std::cos(a), std::sin(a)} * (tree.width / 2);
      const V2 base = flat(tree.base);
      const V3 p0 = lift(base - half, tree.base.z), p1 = lift(base + half, tree.base.z);
      const V3 p2 = p1 + V3{0, 0, tree.height}, p3 = p0 + V3{0, 0, tree.height};
      const double t = tree.tint;
      // The vertex colour darkens the foot of the tree and brightens its top, and both are scaled
      // by the tree's tint.
      const V3 low = V3{0.62, 0.66, 0.62} * t, high = V3{1.0, 1.0, 0.95} * t;
      const std::uint32_t i0 = mesh.vertex(p0, {u0, vBottom}, {}, low), i1 = mesh.vertex(p1, {u1, vBottom}, {}, low);
      const std::uint32_t i2 = mesh.vertex(p2, {u1, vTop}, {}, high), i3 = mesh.vertex(p3, {u0, vTop}, {}, high);
      mesh.quad(i0, i1, i2, i3);
    }
  }
  TechniqueDescription foliage;
  foliage.texture0 = kTreeTexture;
  foliage.twoSided = true;
  foliage.alphaTest = true;
  defineTechnique("foliage.txt", foliage);
  addGroup(Composition::Landscape, layer::kAlphaTested, "foliage.txt", {{"tree", far.write(out, "tree")}});
  addGroup(Composition::Scenery, layer::kAlphaTested, "foliage.txt", {{"canopy", near.write(out, "canopy")}});
}

// ---------------------------------------------------------------------------

void writeBuildings(Output& out) {
  const Layout& world = layout();
  MeshBuilder garages(1, true), walls(1, true), roofs(1, true), crowd(1, true), glass(1, true);
  // The top 0.5 of the pit building's height is the glazed upper floor; the garage fronts stop
  // below it.
  constexpr double kGlassBand = 0.5;

  // Pit building: garage fronts toward the pit lane, a glazed floor above,
  // walls and a flat roof with an overhang shading the apron.
  double along = 0;
  // `along` runs on across the sections, so the garage texture, one repeat per 12 units, continues
  // without a seam from one section to the next.
  for (const StandSection& s : world.pitBuilding) {
    const V2 f0 = s.front0, f1 = s.front1;
    const V2 b0 = f0 + s.outward * s.depth, b1 = f1 + s.outward * s.depth;
    // Walls start 0.3 below the base so they do not leave a gap where the ground dips.
    const double z0 = s.baseZ - 0.3, zGarage = s.baseZ + s.height - kGlassBand, zTop = s.baseZ + s.height;
    const double len = length(f1 - f0);
    const double u0 = along / 12.0, u1 = (along + len) / 12.0;
    along += len;
    const V3 toTrack = lift(s.outward * -1.0, 0);
    // The strip below baseZ gets negative v at the same scale as the garage itself. The texture's
    // 0..1 thus stays exactly between baseZ and zGarage, unstretched.
    const double vGround = (s.baseZ - z0) / (zGarage - s.baseZ);
    face(garages, lift(f0, z0), lift(f1, z0), lift(f1, zGarage), lift(f0, zGarage), {u0, -vGround}, {u1, -vGround},
         {u1, 1}, {u0, 1}, toTrack);
    // The upper floor behind its glass: dark interior, glass drawn later.
    face(walls, lift(f0, zGarage), lift(f1, zGarage), lift(f1, zTop), lift(f0, zTop), {u0, 0}, {u1, 0}, {u1, 0.1},
         {u0, 0.1}, toTrack, 0.35);
    // The glass sits 0.05 toward the track, in front of the darkened wall face, so the two never
    // share a plane.
    face(glass, lift(f0 - s.outward * 0.05, zGarage), lift(f1 - s.outward * 0.05, zGarage),
         lift(f1 - s.outward * 0.05, zTop), lift(f0 - s.outward * 0.05, zTop), {u0 * 4, 0}, {u1 * 4, 0}, {u1 * 4, 1},
         {u0 * 4, 1}, toTrack);
    face(walls, lift(b1, z0), lift(b0, z0), lift(b0, zTop), lift(b1, zTop), {u1 * 3, 0}, {u0 * 3, 0},
         {u0 * 3, (zTop - z0) / 1.4}, {u1 * 3, (zTop - z0) / 1.4}, lift(s.outward, 0));
    // Roof with an overhang over the apron.
    const V2 o0 = f0 - s.outward * 1.0, o1 = f1 - s.outward * 1.0;
    // The roof reaches 1.0 past the front toward the track. It is built from a top face, a thin
    // fascia facing the track, and an underside facing down at 0.8 shade.
    face(roofs, lift(o0, zTop + 0.05), lift(o1, zTop + 0.05), lift(b1, zTop + 0.05), lift(b0, zTop + 0.05), {0, 0},
         {len / 3, 0}, {len / 3, (s.depth + 1) / 3}, {0, (s.depth + 1) / 3}, {0, 0, 1});
    face(roofs, lift(o0, zTop + 0.05), lift(o1, zTop + 0.05), lift(o1, zTop - 0.02), lift(o0, zTop - 0.02), {0, 0},
         {len / 3, 0}, {len / 3, 0.05}, {0, 0.05}, toTrack);
    face(roofs, lift(o0, zTop - 0.02), lift(o1, zTop - 0.02), lift(f1, zTop - 0.02), lift(f0, zTop - 0.02), {0, 0},
         {len / 3, 0}, {len / 3, 0.3}, {0, 0.3}, {0, 0, -1}, 0.8);
  }
  {  // End walls of the pit building.
    // front() and back() require at least one pit-building section.
    const StandSection& first = world.pitBuilding.front();
    const StandSection& last = world.pitBuilding.back();
    const V2 ends[2][2] = {{first.front0, first.front0 + first.outward * first.depth},
                           {last.front1, last.front1 + last.outward * last.depth}};
    for (int e = 0; e < 2; ++e) {
      const StandSection& s = e ? last : first;
      // `away` runs along the building beyond each end, giving each end wall's outward normal.
      const V2 away = normalized(e ? s.front1 - s.front0 : s.front0 - s.front1);
      face(walls, lift(ends[e][0], s.baseZ - 0.3), lift(ends[e][1], s.baseZ - 0.3), lift(ends[e][1], s.baseZ + s.height),
           lift(ends[e][0], s.baseZ + s.height), {0, 0}, {1.5, 0}, {1.5, 1}, {0, 1}, lift(away, 0));
    }
  }

  // Grandstands: a raked seating plane full of spectators, a back wall,
  // side walls and a roof on the back wall.
  std::vector<std::vector<V3>> fenceRuns;
  for (const Grandstand& g : world.stands) {
    double run = 0;
    std::vector<V3> fence;
    for (std::size_t k = 0; k < g.sections.size(); ++k) {
      const StandSection& s = g.sections[k];
      const V2 f0 = s.front0, f1 = s.front1;
      const V2 b0 = f0 + s.outward * s.depth, b1 = f1 + s.outward * s.depth;
      // The seating rakes from 0.3 above the base at the front to the full height at the back.
      // Walls sink 0.4 below the base.
      const double zFront = s.baseZ + 0.3, zBack = s.baseZ + s.height, z0 = s.baseZ - 0.4;
      const double len = length(f1 - f0);
      const double u0 = run / 1.7, u1 = (run + len) / 1.7;
      run += len;
      const V3 toTrack = lift(s.outward * -1.0, 0);
      // `slope` is the rake's length, so the crowd texture repeats every 0.9 along it. `up` is
      // perpendicular to the rake: outward (1, 0) with rise h and depth d gives (-h, 0, d),
      // leaning toward the track.
      const double slope = std::hypot(s.depth, zBack - zFront);
      const V3 up = normalized(V3{-s.outward.x * (zBack - zFront), -s.outward.y * (zBack - zFront), s.depth});
      face(crowd, lift(f0, zFront), lift(f1, zFront), lift(b1, zBack), lift(b0, zBack), {u0, 0}, {u1, 0},
           {u1, slope / 0.9}, {u0, slope / 0.9}, up, 0.8);
      face(walls, lift(f0, z0), lift(f1, z0), lift(f1, zFront), lift(f0, zFront), {0, 0}, {len / 1.5, 0},
           {len / 1.5, 0.5}, {0, 0.5}, toTrack);
      const double zRoof = zBack + 0.9;
      // The back wall rises 0.9 above the top row to carry the roof.
      face(walls, lift(b1, z0), lift(b0, z0), lift(b0, zRoof), lift(b1, zRoof), {0, 0}, {len / 1.5, 0},
           {len / 1.5, (zRoof - z0) / 1.5}, {0, (zRoof - z0) / 1.5}, lift(s.outward, 0));
      // Roof: from the back wall out over the front rows, tilting up.
      const V2 r0 = f0 + s.outward * 0.8, r1 = f1 + s.outward * 0.8;
      // The roof starts 0.8 behind the front line and sits 0.25 higher there than at the back
      // wall, so it tilts up toward the track. The underside lies just below it at 0.7 shade.
      face(roofs, lift(r0, zRoof + 0.25), lift(r1, zRoof + 0.25), lift(b1, zRoof), lift(b0, zRoof), {0, 0},
           {len / 3, 0}, {len / 3, s.depth / 3}, {0, s.depth / 3}, {0, 0, 1});
      face(roofs, lift(r0, zRoof + 0.2), lift(r1, zRoof + 0.2), lift(b1, zRoof - 0.05), lift(b0, zRoof - 0.05), {0, 0},
           {len / 3, 0}, {len / 3, s.depth / 3}, {0, s.depth / 3}, {0, 0, -1}, 0.7);
      // Roof posts at the front.
      if (k % 2 == 0) {
        const V2 p = r0, w = normalized(f1 - f0) * 0.06, d = s.outward * 0.06;
        const V2 post[4] = {p - w - d, p + w - d, p + w + d, p - w + d};
        box(walls, post, zFront, zRoof + 0.22, 1.0);
      }
      // Only the first and last sections get side walls. Their top edge falls from zRoof at the
      // back to zFront at the front, and v is 1 and 0.4 at the two ends to match.
      if (k == 0 || k + 1 == g.sections.size()) {  // side walls
        const V2 e0 = k == 0 ? f0 : f1, e1 = k == 0 ? b0 : b1;
        const V2 away = normalized(k == 0 ? f0 - f1 : f1 - f0);
        face(walls, lift(e0, z0), lift(e1, z0), lift(e1, zRoof), lift(e0, zFront), {0, 0}, {s.depth / 1.5, 0},
             {s.depth / 1.5, 1}, {0, 0.4}, lift(away, 0));
      }
      if (g.fenced) {
        // Fence points lie 1.2 in front of the stand's front line, one per section boundary. Their
        // z is left at 0, since panels take their heights from the ground.
        if (k == 0) fence.push_back(lift(f0 - s.outward * 1.2, 0));
        fence.push_back(lift(f1 - s.outward * 1.2, 0));
      }
    }
    if (g.fenced) fenceRuns.push_back(fence);
  }
  writeMesh(out, "garages", garages);
  writeMesh(out, "buildings", walls);
  writeMesh(out, "roofs", roofs);
  writeMesh(out, "stands", crowd);
  writeMesh(out, "glazing", glass);

  // Catch fences in front of the stands, on posts.
  MeshBuilder fences(1, true);
  for (const std::vector<V3>& runPoints : fenceRuns) {
    double u = 0;
    for (std::size_t k = 0; k + 1 < runPoints.size(); ++k) {
      const V2 a = flat(runPoints[k]), b = flat(runPoints[k + 1]);
      // Each panel spans 0.1 to 1.3 above the ground at both ends, so the fence follows the
      // terrain. u carries on along the run at one repeat per 0.8.
      const double za = groundHeight(a.x, a.y), zb = groundHeight(b.x, b.y);
      const double len = length(b - a);
      const V3 n = lift(leftOf(normalized(b - a)), 0);
      face(fences, {a.x, a.y, za + 0.1}, {b.x, b.y, zb + 0.1}, {b.x, b.y, zb + 1.3}, {a.x, a.y, za + 1.3},
           {u, 0}, {u + len / 0.8, 0}, {u + len / 0.8, 1.5}, {u, 1.5}, n);
      u += len / 0.8;
    }
  }
  writeMesh(out, "fences", fences);

  // Builds a technique that sets only texture0, leaving every other field at its default.
  auto technique = [](const char* texture) {
    TechniqueDescription t;
    t.texture0 = texture;
    return t;
  };
  defineTechnique("garages.txt", technique(kGarageTexture));
  defineTechnique("buildings.txt", technique(kWindowsTexture));
  defineTechnique("roofs.txt", technique(kRoofTexture));
  TechniqueDescription stands = technique(kCrowdTexture);
  defineTechnique("stands.txt", stands);
  TechniqueDescription clear = technique(kGlassTexture);
  clear.blend = TechniqueDescription::Blend::Alpha;
  // Glass and fence blend with alpha and write no depth. The glass is placed one layer above the
  // fences.
  clear.noDepthWrite = true;
  defineTechnique("glass.txt", clear);
  TechniqueDescription mesh = technique(kFenceTexture);
  mesh.blend = TechniqueDescription::Blend::Alpha;
  mesh.twoSided = true;
  mesh.noDepthWrite = true;
  defineTechnique("fence.txt", mesh);
  addGroup(Composition::Landscape, layer::kSolid, "garages.txt", {{"garages", 0}});
  addGroup(Composition::Landscape, layer::kSolid, "buildings.txt", {{"buildings", 0}});
  addGroup(Composition::Landscape, layer::kSolid, "roofs.txt", {{"roofs", 0}});
  addGroup(Composition::Landscape, layer::kSolid, "stands.txt", {{"stands", 0}});
  addGroup(Composition::Scenery, layer::kBlended, "fence.txt", {{"fences", 0}});
  addGroup(Composition::Scenery, layer::kBlended + 1, "glass.txt", {{"glazing", 0}});
}

// ---------------------------------------------------------------------------
// Bridge and start gantry over the track.

void writeCrossings(Output& out) {
  const Circuit& c = Circuit::get();
  const Layout& world = layout();
  MeshBuilder steel(1, true), banners(1, true), lights(1, true);

  // Builds a box across the track at sample t, between lateral offsets lat0 and lat1 along `left`
  // and halfAlong either way along the track direction. Corners are reordered when they come out
  // clockwise, because box() expects counter-clockwise ones.
  auto spanBox = [&](MeshBuilder& mesh, const TrackSample& t, double lat0, double lat1, double halfAlong, double z0,
                     double z1) {
    const V2 a = t.pos + t.left * lat0, b = t.pos + t.left * lat1, d = t.dir * halfAlong;
    const V2 corners[4] = {a - d, b - d, b + d, a + d};
    // Counter-clockwise from above whichever way lat runs.
    if (cross(corners[1] - corners[0], corners[2] - corners[0]) < 0) {
      const V2 flipped[4] = {corners[0], corners[3], corners[2], corners[1]};
      box(mesh, flipped, z0, z1, 1.0);
    } else {
      box(mesh, corners, z0, z1, 1.0);
    }
  };

  // Bridge: a deck on two piers outside the barriers, banners on both faces.
  {
    const TrackSample t = c.at(world.bridgeArc);
    // The deck lies 3.2 above the track, is 0.7 deep and spans ±9.5. The piers at ±8 run from 0.2
    // below the ground up to the deck.
    const double zDeck = t.z + 3.2, zTop = zDeck + 0.7;
    spanBox(steel, t, -9.5, 9.5, 0.9, zDeck, zTop);
    for (double lat : {-8.0, 8.0}) {
      const V2 p = t.pos + t.left * lat;
      spanBox(steel, t, lat - 0.3, lat + 0.3, 0.5, groundHeight(p.x, p.y) - 0.2, zDeck);
    }
    // Railings on the deck.
    for (double side : {-1.0, 1.0}) spanBox(steel, c.at(world.bridgeArc + side * 0.85), -9.5, 9.5, 0.04, zTop, zTop + 0.35);
    for (int k = 0; k < 2; ++k) {
      const double towards = k ? 1.0 : -1.0;  // faces the cars approaching or leaving
      // Banners sit 0.92 from the centre along the track, just outside the deck's 0.9 half-length,
      // so they do not coincide with its faces.
      const V2 d = t.dir * (0.92 * towards);
      // The ends are swapped by side so u runs left to right as seen by the cars each banner
      // faces.
      const V2 a = t.pos + t.left * (towards < 0 ? 7.0 : -7.0) + d, b = t.pos + t.left * (towards < 0 ? -7.0 : 7.0) + d;
      const int row = k ? 2 : 0;
      // Picks atlas rows 0 and 2 of the advert texture. The 0.004 trims the band's bottom edge so
      // it does not bleed into the next row.
      const double vTop = 1 - row / double(kAdvertCount), vBottom = vTop - 1.0 / kAdvertCount + 0.004;
      face(banners, lift(a, zDeck + 0.05), lift(b, zDeck + 0.05), lift(b, zTop - 0.05), lift(a, zTop - 0.05),
           {0, vBottom}, {3, vBottom}, {3, vTop}, {0, vTop}, lift(t.dir * towards, 0));
    }
  }
  // Start gantry: posts beside the track, a beam with the start lights.
  {
    const TrackSample t = c.at(world.gantryArc);
    const double zBeam = t.z + 3.0;
    const int pit = c.pitSide();
    // One post stands 4.6 out on the side given by pitSide(), and the other 5.6 out with the
    // opposite sign.
    const double latPit = pit * 4.6, latOther = -pit * 5.6;
    spanBox(steel, t, std::min(latPit, latOther), std::max(latPit, latOther), 0.2, zBeam, zBeam + 0.45);
    for (double lat : {latPit, latOther}) {
      const V2 p = t.pos + t.left * lat;
      spanBox(steel, t, lat - 0.15, lat + 0.15, 0.15, groundHeight(p.x, p.y), zBeam);
    }
    // The lights panel hangs 0.5 below the beam, 2.2 wide, set 0.22 against the travel direction
    // and facing the oncoming cars.
    const V2 d = t.dir * -0.22;
    const V2 a = t.pos + t.left * 1.1 + d, b = t.pos + t.left * -1.1 + d;
    face(lights, lift(a, zBeam - 0.5), lift(b, zBeam - 0.5), lift(b, zBeam), lift(a, zBeam), {0, 0}, {1, 0}, {1, 1},
         {0, 1}, lift(t.dir * -1.0, 0));
  }
  writeMesh(out, "bridge", steel);
  writeMesh(out, "banners", banners);
  writeMesh(out, "startlights", lights);

  TechniqueDescription girder;
  girder.texture0 = kSteelTexture;
  defineTechnique("steel.txt", girder);
  TechniqueDescription banner;
  banner.texture0 = kAdvertTexture;
  defineTechnique("banner.txt", banner);
  TechniqueDescription lamp;
  lamp.texture0 = kLightsTexture;
  lamp.twoSided = true;
  defineTechnique("lights.txt", lamp);
  addGroup(Composition::Scenery, layer::kSolid, "steel.txt", {{"bridge", 0}});
  addGroup(Composition::Scenery, layer::kSolid, "banner.txt", {{"banners", 0}});
  addGroup(Composition::Scenery, layer::kSolid, "lights.txt", {{"startlights", 0}});
}

void writeScenery(Output& out) {
  // Trees, then buildings, then crossings. Each writer writes its meshes and defines its
  // techniques before adding the groups that use them.
  writeTrees(out);
  writeBuildings(out);
  writeCrossings(out);
}

// Wraps writeScripts in the Output& signature that GeneratorRegistration takes.
void writeAllScripts(Output& out) { writeScripts(out); }

GeneratorRegistration sceneryRegistration("world: scenery", 34, &writeScenery);
GeneratorRegistration scriptsRegistration("world: composition scripts", 90, &writeAllScripts);

}  // namespace

}  // namespace contentgen::world
