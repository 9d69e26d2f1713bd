// Placement of the scenery; see world_layout.h.
#include "world_layout.h"

#include <algorithm>
#include <cmath>

#include "content/content_constants.h"
#include "kit/content_kit.h"
#include "world_circuit.h"
#include "world_noise.h"

namespace contentgen::world {

V3 sunDirection() {
  return normalized(V3{content::kSunOffset[0], content::kSunOffset[1], content::kSunOffset[2]});
}

namespace {

// Sections of a block beside the track from arc length s0 to s1, its front
// `offset` from the centreline on `side` (+1 left of travel).
std::vector<StandSection> sectionsAlong(double s0, double s1, int side, double offset, double depth, double height) {
  const Circuit& c = Circuit::get();
  std::vector<StandSection> sections;
  const double span = c.delta(s0, s1);
  const int count = std::max(1, static_cast<int>(std::ceil(span / 5.0)));
  for (int i = 0; i < count; ++i) {
    const TrackSample a = c.at(s0 + span * i / count), b = c.at(s0 + span * (i + 1) / count);
    StandSection section;
    // Seen from the track the stand's left end is the later one on the left
    // side of travel and the earlier one on the right side.
    const V2 pa = a.pos + a.left * (side * offset), pb = b.pos + b.left * (side * offset);
    section.front0 = side > 0 ? pb : pa;
    section.front1 = side > 0 ? pa : pb;
    section.outward = normalized((a.left + b.left) * double(side));
    section.depth = depth;
    section.height = height;
    const V2 mid = (pa + pb) * 0.5;
    double z = 1e9;
    for (double d = 0; d <= depth; d += depth / 3) {
      const V2 q = mid + section.outward * d;
      z = std::min(z, groundHeight(q.x, q.y));
    }
    section.baseZ = z;
    sections.push_back(section);
  }
  return sections;
}

void addBoxesFor(const std::vector<StandSection>& sections, std::vector<ShadowBox>& boxes) {
  for (const StandSection& s : sections) {
    ShadowBox box;
    const V2 along = s.front1 - s.front0;
    box.axis = normalized(along);
    box.halfLength = length(along) / 2 + 0.05;
    box.halfWidth = s.depth / 2;
    box.centre = (s.front0 + s.front1) * 0.5 + s.outward * (s.depth / 2);
    box.zBottom = s.baseZ;
    box.zTop = s.baseZ + s.height;
    boxes.push_back(box);
  }
}

bool nearAny(const std::vector<ShadowBox>& boxes, V2 p, double margin) {
  for (const ShadowBox& b : boxes) {
    const V2 d = p - b.centre;
    const double u = std::fabs(dot(d, b.axis)), v = std::fabs(cross(b.axis, d));
    if (u < b.halfLength + margin && v < b.halfWidth + margin) return true;
  }
  return false;
}

Layout makeLayout() {
  Layout layout;
  const Circuit& c = Circuit::get();
  const std::vector<Corner>& corners = c.corners();

  // Pit building: garages face the pit lane on the inside of the straight.
  layout.pitBuilding = sectionsAlong(70, 160, c.pitSide(), 8.6, 5.0, 1.3);
  addBoxesFor(layout.pitBuilding, layout.shadowBoxes);

  // Grandstands: opposite the pits, outside T1, at the chicane and at the
  // hairpin, set back behind the barrier.
  auto stand = [&](double s0, double s1, int side, double depth, double height, bool fenced) {
    double offset = 0;
    for (double s = s0; c.delta(s, s1) > 0; s += 2) offset = std::max(offset, c.barrierOffset(s, side));
    Grandstand g;
    g.sections = sectionsAlong(s0, s1, side, offset + 1.4, depth, height);
    g.fenced = fenced;
    addBoxesFor(g.sections, layout.shadowBoxes);
    layout.stands.push_back(g);
  };
  stand(40, 125, -c.pitSide(), 6.0, 2.2, true);
  const Corner& t1 = corners[0];
  stand(t1.sStart - 20, t1.sEnd + 8, -t1.turn, 5.0, 1.8, true);
  for (const Corner& corner : corners) {
    if (corner.radius < 11 && corner.turn > 0) {  // the hairpin, a left-hander
      stand(corner.sStart - 12, corner.sEnd + 6, -corner.turn, 5.0, 1.8, true);
    }
  }
  // The chicane: the first corner after the long run south with a tight radius.
  for (const Corner& corner : corners) {
    if (corner.radius < 13 && corner.sStart > 500 && corner.sStart < 700) {
      stand(corner.sStart - 14, corner.sEnd + 14, 1, 4.0, 1.4, false);
      break;
    }
  }

  // Bridge over the back straight, gantry over the start line.
  // Bridge over the middle of the longest straight after the pit straight.
  double longest = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Corner& from = corners[i];
    const Corner& to = corners[(i + 1) % corners.size()];
    const double gap = c.delta(from.sEnd, to.sStart);
    const bool pitStraight = c.delta(from.sEnd, c.startLine()) > 0 && c.delta(c.startLine(), to.sStart) > 0;
    if (!pitStraight && gap > longest) longest = gap, layout.bridgeArc = c.wrap(from.sEnd + gap / 2);
  }
  layout.gantryArc = c.startLine() + 4;
  for (double arc : {layout.bridgeArc, layout.gantryArc}) {
    const TrackSample t = c.at(arc);
    ShadowBox deck;
    deck.centre = t.pos;
    deck.axis = t.left;
    deck.halfLength = 9;
    deck.halfWidth = arc == layout.bridgeArc ? 0.9 : 0.25;
    deck.zBottom = t.z + (arc == layout.bridgeArc ? 3.2 : 3.0);
    deck.zTop = deck.zBottom + (arc == layout.bridgeArc ? 0.7 : 0.5);
    layout.shadowBoxes.push_back(deck);
  }

  // Trees in groups: group centres scattered over the light map and a band
  // beyond it, kept clear of the track, the pit lane and the buildings.
  Random random(0x72ee5);
  const double x0 = content::kLightMapCentreX - content::kLightMapWidth / 2 - 60;
  const double x1 = content::kLightMapCentreX + content::kLightMapWidth / 2 + 60;
  const double y0 = content::kLightMapCentreY - content::kLightMapHeight / 2 - 60;
  const double y1 = content::kLightMapCentreY + content::kLightMapHeight / 2 + 60;
  int groups = 0;
  for (int attempt = 0; attempt < 6000 && groups < 260; ++attempt) {
    const V2 centre{random.uniform(x0, x1), random.uniform(y0, y1)};
    const Circuit::Nearest n = c.nearest(centre);
    if (n.distance < 14) continue;
    ++groups;
    const int count = 6 + random.below(30);
    const double spread = random.uniform(6, 20);
    const int mainKind = random.below(4);
    for (int i = 0; i < count; ++i) {
      const double a = random.uniform(0, 2 * kPi), d = spread * std::sqrt(random.uniform());
      const V2 p = centre + V2{std::cos(a), std::sin(a)} * d;
      const Circuit::Nearest np = c.nearest(p);
      const int side = np.lateral >= 0 ? 1 : -1;
      if (np.distance < c.barrierOffset(np.s, side) + 3.0) continue;
      if (np.distance < c.levelWidth(np.s, side) && side == c.pitSide() && np.distance < 30) continue;
      if (nearAny(layout.shadowBoxes, p, 2.5)) continue;
      TreePlacement tree;
      tree.kind = random.uniform() < 0.75 ? mainKind : random.below(4);
      const double scale = random.uniform(1.0, 1.6);
      const double heights[] = {2.6, 3.6, 3.2, 2.4};
      const double widths[] = {2.4, 1.4, 1.8, 3.0};
      tree.height = heights[tree.kind] * scale;
      tree.width = widths[tree.kind] * scale;
      tree.base = {p.x, p.y, groundHeight(p.x, p.y) - 0.05};
      tree.turn = random.uniform(0, kPi);
      tree.tint = random.uniform(0.85, 1.1);
      tree.nearTrack = np.distance < 11;
      layout.trees.push_back(tree);
    }
  }
  // An avenue of broad trees along the long right-hander after the hairpin,
  // their crowns reaching over the verge: seen in front of the cars.
  for (const Corner& corner : corners) {
    if (corner.radius < 30 || corner.radius > 38 || corner.turn > 0) continue;
    for (double s = corner.sStart - 30; s < corner.sEnd + 10; s += 6.5) {
      const TrackSample t = c.at(s);
      const int side = -corner.turn;  // the outside of the bend
      const double offset = c.barrierOffset(s, side) + 2.4 + random.uniform(0, 1.2);
      const V2 p = t.pos + t.left * (side * offset);
      if (nearAny(layout.shadowBoxes, p, 2.0)) continue;
      const double scale = random.uniform(0.95, 1.2);
      TreePlacement tree{{p.x, p.y, groundHeight(p.x, p.y) - 0.05}, 4.2 * scale, 4.6 * scale, 0,
                         random.uniform(0, kPi), random.uniform(0.9, 1.05), true};
      layout.trees.push_back(tree);
    }
    break;
  }
  // A row of poplars along the back of the paddock, behind the pit building.
  for (const StandSection& s : layout.pitBuilding) {
    const V2 p = (s.front0 + s.front1) * 0.5 + s.outward * (s.depth + 7);
    TreePlacement tree{{p.x, p.y, groundHeight(p.x, p.y) - 0.05}, 3.8, 1.4, 1, 0.3, 1.0, false};
    layout.trees.push_back(tree);
  }
  return layout;
}

}  // namespace

const Layout& layout() {
  static const Layout l = makeLayout();
  return l;
}

}  // namespace contentgen::world
