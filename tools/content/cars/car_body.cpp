// The car bodies. Each kind is a set of keyed profiles along the car's length
// (the central tub with nose and engine cover, the airbox, the sidepods)
// lofted through super-ellipse sections, plus wing elements lofted through
// cambered aerofoil sections across the car, and plates, tubes and boxes
// for endplates, pylons, suspension and mirrors. The three kinds differ in
// nose (raised on pylons, dropped onto the wing, needle-thin and high),
// wings (single flap, spoon with stacked rear elements, twin flaps with
// swept plates) and sidepods (boxy with undercut, round, short with
// chimneys).
#include "car_body.h"

#include <algorithm>
#include <cmath>

#include "car_layout.h"

namespace contentgen {
namespace {

constexpr float kPi = 3.14159265f;

// Super-ellipse loft keyed along y.
struct Profile {
  std::vector<Key> centreX, halfWidth, top, bottom, squareness;
};

struct Aerofoil {
  float leadY, leadZ;  // leading edge (forward end)
  float chord;         // length towards −y
  float rise;          // trailing edge height above the leading edge
  float thickness;
  float camber;
};

struct BodyShape {
  Profile tub;                 // centreX keys unused (on the axis)
  std::vector<float> tubStations;
  float cockpitBack, cockpitFront;
  Profile airbox;
  float airboxFront, airboxBack;
  Profile pod;                 // right sidepod; mirrored for the left
  float podFront, podBack;
  std::vector<Aerofoil> frontWing;
  float frontSpan;             // half span of the front wing
  float spoonDepth;            // how far the centre of the front wing drops
  Polyline frontEndplate;      // (y, z) outline at the wing tip
  std::vector<Aerofoil> rearWing;
  float rearSpan;
  Polyline rearEndplate;       // (y, z)
  Aerofoil beamWing;
  bool pylons;                 // nose held above the wing by two plates
  bool bargeBoards;
  bool chimneys;
};

// Sections of the tub have this many points, starting at the bottom and
// running up the right side (counter-clockwise seen from behind).
constexpr int kTubPoints = 32;
// The cockpit opening leaves out the quads between these points on top.
constexpr int kOpeningFirst = 13;
constexpr int kOpeningLast = 19;  // exclusive end point of the last quad

float pointAngle(int j, int count) { return -90.0f + 360.0f * static_cast<float>(j) / static_cast<float>(count); }

Polyline profileSection(const Profile& p, float y, int count, float centreX = 0) {
  const float top = interpolateKeys(p.top, y);
  const float bottom = interpolateKeys(p.bottom, y);
  const float cx = p.centreX.empty() ? centreX : interpolateKeys(p.centreX, y);
  const float w = interpolateKeys(p.halfWidth, y);
  const float n = interpolateKeys(p.squareness, y);
  const float cz = 0.5f * (top + bottom);
  const float h = 0.5f * (top - bottom);
  Polyline section;
  for (int j = 0; j < count; ++j) section.push_back(superEllipsePoint(pointAngle(j, count), y, cx, cz, w, h, h, n));
  return section;
}

std::vector<float> stations(float from, float to, float step, std::vector<float> extra) {
  std::vector<float> out;
  for (float y = from; y < to - 0.5f * step; y += step) out.push_back(y);
  out.push_back(to);
  for (float e : extra) out.push_back(e);
  std::sort(out.begin(), out.end());
  std::vector<float> unique;
  for (float y : out)
    if (unique.empty() || y - unique.back() > 2.0f) unique.push_back(y);
  return unique;
}

// Cambered aerofoil loop in the (y, z) plane at span position x.
Polyline aerofoilSection(const Aerofoil& a, float x, float drop) {
  const int half = 9;
  const float angle = std::atan2(a.rise, a.chord);
  const float dy = -std::cos(angle), dz = std::sin(angle);  // along the chord
  const float ny = std::sin(angle), nz = std::cos(angle);   // across it, upward
  Polyline loop;
  auto point = [&](float s, float side) {
    const float thick = a.thickness * 1.3f * std::sqrt(s) * (1.0f - s) + 0.4f;
    const float camber = a.camber * 4.0f * s * (1.0f - s);
    const float along = s * a.chord / std::cos(angle);
    const float off = camber + side * thick;
    return Vec3f{x, a.leadY + dy * along + ny * off, a.leadZ - drop + dz * along + nz * off};
  };
  for (int i = 0; i <= half; ++i) {
    const float s = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / half);
    loop.push_back(point(s, 1.0f));
  }
  for (int i = half - 1; i >= 1; --i) {
    const float s = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / half);
    loop.push_back(point(s, -1.0f));
  }
  return loop;
}

// A wing element across the car from −span to +span; the centre may drop
// (a spoon-shaped front wing).
MeshBuilder wingElement(const Aerofoil& a, float span, float drop) {
  std::vector<Polyline> sections;
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    const float x = -span + 2 * span * static_cast<float>(i) / steps;
    const float u = std::fabs(x) / span;
    const float d = drop * (u < 0.35f ? 1.0f : u > 0.6f ? 0.0f : 0.5f + 0.5f * std::cos(kPi * (u - 0.35f) / 0.25f));
    sections.push_back(aerofoilSection(a, x, d));
  }
  MeshBuilder part;
  part.loft(sections, true, kPartWing);
  part.cap(sections.front(), kPartWing);
  part.cap(sections.back(), kPartWing);
  part.orientOutward();
  return part;
}

// A flat plate whose (y, z) outline stands at x, `thickness` thick.
MeshBuilder plate(const Polyline& yz, float x, float thickness, int tag) {
  Polyline outline;
  for (const Vec3f& p : yz) outline.push_back({x - 0.5f * thickness, p[0], p[1]});
  MeshBuilder part;
  part.extrude(outline, {thickness, 0, 0}, tag);
  return part;
}

BodyShape shapeOfKind(int kind) {
  BodyShape s;
  s.cockpitBack = content::kDriverOffsetYA - 52.0f;
  s.cockpitFront = content::kDriverOffsetYA + 118.0f;
  s.airboxFront = s.cockpitBack - 6.0f;
  s.airboxBack = -380.0f;
  s.bargeBoards = false;
  s.chimneys = false;
  s.pylons = false;
  s.spoonDepth = 0;
  s.frontSpan = 206.0f;
  s.rearSpan = 108.0f;
  s.beamWing = {-452, 96, 52, 8, 6, 2};
  s.tub.squareness = {{-600, 3.0f}, {-100, 3.2f}, {300, 2.8f}, {620, 2.4f}};
  s.airbox.squareness = {{-400, 2.3f}, {0, 2.3f}};
  switch (kind) {
    case 0:  // raised nose on pylons, boxy undercut sidepods, single-flap wings
      s.tubStations = stations(-545, 605, 11, {});
      s.tub.halfWidth = {{-545, 13}, {-500, 20}, {-440, 26}, {-380, 33}, {-330, 42}, {-250, 58}, {-150, 78},
                         {-95, 86}, {0, 88}, {70, 86}, {150, 72}, {250, 56}, {331, 44}, {420, 33}, {500, 24},
                         {560, 16}, {605, 6}};
      s.tub.top = {{-545, 80}, {-500, 90}, {-440, 98}, {-380, 108}, {-330, 116}, {-250, 130}, {-150, 152},
                   {-95, 166}, {0, 160}, {70, 158}, {150, 152}, {250, 148}, {331, 143}, {420, 134}, {500, 122},
                   {560, 112}, {605, 104}};
      s.tub.bottom = {{-545, 56}, {-500, 50}, {-440, 45}, {-380, 38}, {-330, 30}, {-250, 22}, {150, 22},
                      {210, 40}, {280, 72}, {331, 86}, {420, 90}, {560, 90}, {605, 96}};
      s.pod.centreX = {{180, 116}, {60, 120}, {-60, 114}, {-160, 100}, {-240, 78}, {-295, 60}};
      s.pod.halfWidth = {{180, 48}, {150, 53}, {60, 55}, {-60, 50}, {-160, 40}, {-240, 26}, {-295, 14}};
      s.pod.top = {{180, 116}, {150, 124}, {60, 127}, {-60, 122}, {-160, 108}, {-240, 88}, {-295, 70}};
      s.pod.bottom = {{180, 40}, {150, 30}, {-160, 28}, {-240, 34}, {-295, 44}};
      s.pod.squareness = {{-300, 3.4f}, {200, 3.4f}};
      s.podFront = 180;
      s.podBack = -295;
      s.airbox.halfWidth = {{-100, 24}, {-130, 28}, {-200, 26}, {-280, 19}, {-380, 10}};
      s.airbox.top = {{-100, 248}, {-130, 246}, {-200, 222}, {-280, 180}, {-380, 124}};
      s.airbox.bottom = {{-100, 150}, {-130, 146}, {-200, 124}, {-280, 104}, {-380, 90}};
      s.frontWing = {{600, 20, 96, 6, 7, 2}, {506, 30, 52, 24, 5, 2}};
      s.frontEndplate = {{452, 6}, {604, 6}, {604, 38}, {566, 54}, {480, 58}, {452, 46}};
      s.rearWing = {{-436, 218, 62, 14, 8, 3}, {-494, 238, 44, 24, 6, 2}};
      s.rearEndplate = {{-425, 92}, {-548, 92}, {-548, 268}, {-470, 272}, {-425, 250}};
      s.pylons = true;
      s.bargeBoards = true;
      break;
    case 1:  // nose dropped onto a spoon wing, round sidepods, three stacked rear elements
      s.tubStations = stations(-545, 615, 11, {});
      s.tub.halfWidth = {{-545, 14}, {-500, 21}, {-440, 28}, {-380, 36}, {-330, 46}, {-250, 62}, {-150, 80},
                         {-95, 86}, {0, 88}, {70, 86}, {150, 74}, {250, 60}, {337, 48}, {430, 40}, {520, 32},
                         {585, 22}, {615, 8}};
      s.tub.top = {{-545, 82}, {-500, 92}, {-440, 100}, {-380, 110}, {-330, 118}, {-250, 134}, {-150, 156},
                   {-95, 170}, {0, 164}, {70, 162}, {150, 156}, {250, 146}, {337, 132}, {430, 112}, {520, 88},
                   {585, 70}, {615, 58}};
      s.tub.bottom = {{-545, 56}, {-500, 50}, {-440, 45}, {-380, 38}, {-330, 30}, {-250, 22}, {160, 22},
                      {260, 44}, {337, 56}, {430, 48}, {520, 38}, {585, 34}, {615, 36}};
      s.tub.squareness = {{-600, 2.8f}, {-100, 2.9f}, {300, 2.4f}, {620, 2.1f}};
      s.pod.centreX = {{200, 112}, {60, 118}, {-60, 112}, {-170, 96}, {-250, 74}, {-300, 58}};
      s.pod.halfWidth = {{200, 44}, {165, 58}, {60, 62}, {-60, 56}, {-170, 42}, {-250, 26}, {-300, 12}};
      s.pod.top = {{200, 118}, {165, 132}, {60, 134}, {-60, 126}, {-170, 108}, {-250, 86}, {-300, 68}};
      s.pod.bottom = {{200, 44}, {165, 28}, {-170, 28}, {-250, 36}, {-300, 46}};
      s.pod.squareness = {{-300, 2.2f}, {200, 2.2f}};
      s.podFront = 200;
      s.podBack = -300;
      s.airbox.halfWidth = {{-100, 30}, {-140, 32}, {-210, 28}, {-290, 20}, {-380, 10}};
      s.airbox.top = {{-100, 240}, {-140, 240}, {-210, 218}, {-290, 176}, {-380, 122}};
      s.airbox.bottom = {{-100, 150}, {-140, 146}, {-210, 124}, {-290, 104}, {-380, 90}};
      s.airbox.squareness = {{-400, 2.0f}, {0, 2.0f}};
      s.spoonDepth = 9;
      s.frontWing = {{612, 26, 110, 4, 7, 2}, {512, 34, 48, 22, 5, 2}};
      s.frontEndplate = {{446, 4}, {614, 4}, {614, 34}, {592, 50}, {520, 62}, {462, 62}, {446, 50}};
      s.rearWing = {{-430, 212, 48, 8, 6, 2}, {-466, 230, 44, 14, 5, 2}, {-500, 248, 40, 18, 5, 2}};
      s.rearEndplate = {{-420, 92}, {-552, 92}, {-552, 250}, {-530, 276}, {-470, 282}, {-420, 262}};
      s.beamWing = {-456, 100, 56, 10, 6, 2};
      break;
    default:  // needle nose held high, short sidepods with chimneys, twin-flap front wing
      s.tubStations = stations(-545, 630, 11, {});
      s.tub.halfWidth = {{-545, 12}, {-500, 18}, {-440, 24}, {-380, 31}, {-330, 40}, {-250, 55}, {-150, 76},
                         {-95, 84}, {0, 86}, {70, 82}, {150, 64}, {250, 46}, {331, 34}, {420, 26}, {500, 18},
                         {580, 11}, {630, 4}};
      s.tub.top = {{-545, 78}, {-500, 88}, {-440, 96}, {-380, 106}, {-330, 114}, {-250, 128}, {-150, 150},
                   {-95, 164}, {0, 160}, {70, 160}, {150, 156}, {250, 154}, {331, 150}, {420, 142}, {500, 132},
                   {580, 124}, {630, 118}};
      s.tub.bottom = {{-545, 56}, {-500, 50}, {-440, 45}, {-380, 38}, {-330, 30}, {-250, 22}, {140, 22},
                      {200, 48}, {270, 90}, {331, 104}, {420, 108}, {580, 108}, {630, 112}};
      s.tub.squareness = {{-600, 3.0f}, {-100, 3.0f}, {300, 2.3f}, {620, 2.1f}};
      s.pod.centreX = {{150, 114}, {60, 116}, {-50, 108}, {-150, 90}, {-225, 70}, {-280, 56}};
      s.pod.halfWidth = {{150, 40}, {125, 48}, {60, 50}, {-50, 44}, {-150, 32}, {-225, 20}, {-280, 10}};
      s.pod.top = {{150, 104}, {125, 112}, {60, 114}, {-50, 108}, {-150, 96}, {-225, 80}, {-280, 64}};
      s.pod.bottom = {{150, 38}, {125, 28}, {-150, 28}, {-225, 34}, {-280, 44}};
      s.pod.squareness = {{-300, 2.8f}, {200, 2.8f}};
      s.podFront = 150;
      s.podBack = -280;
      s.airbox.halfWidth = {{-100, 22}, {-125, 25}, {-200, 23}, {-280, 17}, {-380, 9}};
      s.airbox.top = {{-100, 252}, {-125, 250}, {-200, 226}, {-280, 182}, {-380, 122}};
      s.airbox.bottom = {{-100, 150}, {-125, 146}, {-200, 124}, {-280, 104}, {-380, 90}};
      s.frontWing = {{612, 18, 84, 4, 6, 2}, {530, 26, 46, 16, 5, 2}, {488, 44, 40, 22, 4, 2}};
      s.frontEndplate = {{444, 6}, {618, 6}, {618, 26}, {598, 46}, {524, 60}, {474, 60}, {444, 44}};
      s.rearWing = {{-440, 224, 58, 12, 8, 3}, {-494, 244, 42, 26, 6, 2}};
      s.rearEndplate = {{-420, 92}, {-500, 92}, {-556, 130}, {-556, 262}, {-520, 278}, {-440, 270}, {-420, 240}};
      s.pylons = true;
      s.bargeBoards = true;
      s.chimneys = true;
      break;
  }
  if (kind == 1) {
    s.cockpitBack = content::kDriverOffsetYB - 52.0f;
    s.cockpitFront = content::kDriverOffsetYB + 118.0f;
    s.airboxFront = s.cockpitBack - 6.0f;
  }
  // The airbox starts right behind the cockpit.
  for (Key& k : s.airbox.halfWidth) if (k.at == -100) k.at = s.airboxFront;
  for (Key& k : s.airbox.top) if (k.at == -100) k.at = s.airboxFront;
  for (Key& k : s.airbox.bottom) if (k.at == -100) k.at = s.airboxFront;
  s.tubStations.push_back(s.cockpitBack);
  s.tubStations.push_back(s.cockpitFront);
  std::sort(s.tubStations.begin(), s.tubStations.end());
  std::vector<float> unique;
  for (float y : s.tubStations)
    if (unique.empty() || y - unique.back() > 2.0f) unique.push_back(y);
    else if (y == s.cockpitBack || y == s.cockpitFront) unique.back() = y;
  s.tubStations = unique;
  return s;
}

// The tub from the crash structure to the nose tip, open over the cockpit,
// with cockpit walls, seat and steering wheel inside.
MeshBuilder tub(const BodyShape& s) {
  std::vector<Polyline> sections;
  int backIndex = 0, frontIndex = 0;
  for (size_t i = 0; i < s.tubStations.size(); ++i) {
    const float y = s.tubStations[i];
    if (y == s.cockpitBack) backIndex = static_cast<int>(i);
    if (y == s.cockpitFront) frontIndex = static_cast<int>(i);
    sections.push_back(profileSection(s.tub, y, kTubPoints));
  }
  MeshBuilder hull;
  hull.loft(sections, true, kPartPaint, [&](int section, int point) {
    return section >= backIndex && section < frontIndex && point >= kOpeningFirst && point < kOpeningLast;
  });
  hull.cap(sections.front(), kPartCarbon);
  hull.cap(sections.back(), kPartPaint);
  hull.orientOutward();

  // Cockpit walls: from every edge of the opening straight down to the seat,
  // seen from both sides.
  const float seatZ = 62.0f;
  MeshBuilder walls;
  auto wall = [&](const Vec3f& a, const Vec3f& b) {
    const Vec3f a2{a[0], a[1], seatZ}, b2{b[0], b[1], seatZ};
    walls.quad(a, b, b2, a2, kPartInterior);
    walls.quad(a, a2, b2, b, kPartInterior);
  };
  for (int j = kOpeningFirst; j < kOpeningLast; ++j) {
    wall(sections[backIndex][j], sections[backIndex][j + 1]);
    wall(sections[frontIndex][j], sections[frontIndex][j + 1]);
  }
  for (int i = backIndex; i < frontIndex; ++i) {
    wall(sections[i][kOpeningFirst], sections[i + 1][kOpeningFirst]);
    wall(sections[i][kOpeningLast], sections[i + 1][kOpeningLast]);
  }
  const float w = 90;
  walls.quad({-w, s.cockpitBack, seatZ}, {w, s.cockpitBack, seatZ}, {w, s.cockpitFront, seatZ},
             {-w, s.cockpitFront, seatZ}, kPartInterior);
  hull.append(walls);
  // Steering wheel ahead of the driver.
  MeshBuilder wheel;
  const float wy = s.cockpitFront - 30;
  const float rimZ = profileSection(s.tub, wy, kTubPoints)[kOpeningFirst][2];
  wheel.box({-16, wy - 3, rimZ - 26}, {16, wy + 3, rimZ - 8}, kPartCarbon);
  hull.append(wheel);
  return hull;
}

MeshBuilder sidepod(const BodyShape& s) {
  const int count = 24;
  std::vector<Polyline> sections;
  const std::vector<float> ys = stations(s.podBack, s.podFront, 14, {});
  for (float y : ys) sections.push_back(profileSection(s.pod, y, count));
  // The mouth: the front section drawn in a little, then the dark intake.
  const float mouthY = s.podFront - 10;
  Polyline inner;
  for (const Vec3f& p : sections.back()) {
    const Vec3f centre{interpolateKeys(s.pod.centreX, s.podFront), 0,
                       0.5f * (interpolateKeys(s.pod.top, s.podFront) + interpolateKeys(s.pod.bottom, s.podFront))};
    inner.push_back({centre[0] + 0.8f * (p[0] - centre[0]), mouthY, centre[2] + 0.8f * (p[2] - centre[2])});
  }
  MeshBuilder part;
  part.loft(sections, true, kPartPaint);
  MeshBuilder lip;
  lip.loft({sections.back(), inner}, true, kPartPaint);
  part.cap(sections.front(), kPartPaint);
  // Orient the skin (with its back cap) first, then the lip the same way.
  part.orientOutward();
  {
    MeshBuilder probe = part;
    probe.append(lip);
    Polyline closing(inner.rbegin(), inner.rend());
    probe.cap(closing, kPartIntake);
    if (probe.signedVolume() < part.signedVolume() * 0.5f) lip.flip();
  }
  // The intake faces forward.
  MeshBuilder mouth;
  mouth.polygon(inner, {0, 1, 0}, kPartIntake);
  part.append(lip);
  part.append(mouth);
  if (s.chimneys) {
    const float y = -120;
    const float x = interpolateKeys(s.pod.centreX, y) + 12;
    const float z = interpolateKeys(s.pod.top, y) - 8;
    // The open end is the tube's own top cap, painted dark: a separate dark
    // disc just above it would flicker through it at a distance.
    const Vec3f base{x, y, z}, end{x, y - 10, z + 30};
    const Vec3f axis = normalized(end - base);
    MeshBuilder chimney;
    chimney.tube(base, end, 11, 11, {1, 0, 0}, 12, kPartPaint);
    for (MeshTriangle& t : chimney.triangles()) {
      bool onTop = true;
      for (const MeshCorner& c : t.corners) onTop = onTop && std::fabs(dot(c.position - end, axis)) < 0.01f;
      if (onTop) t.tag = kPartIntake;
    }
    part.append(chimney);
  }
  return part;
}

MeshBuilder airbox(const BodyShape& s) {
  const int count = 20;
  std::vector<Polyline> sections;
  for (float y : stations(s.airboxBack, s.airboxFront, 12, {})) sections.push_back(profileSection(s.airbox, y, count));
  MeshBuilder part;
  part.loft(sections, true, kPartPaint);
  part.cap(sections.front(), kPartPaint);
  part.orientOutward();
  // The intake: an oval hole in the upper front face, a dark well behind it.
  // The face is a painted ring around the hole rather than a dark oval laid
  // on painted paint, which a long lens sees flicker through the paint.
  const Polyline& front = sections.back();
  const float top = interpolateKeys(s.airbox.top, s.airboxFront);
  const float w = interpolateKeys(s.airbox.halfWidth, s.airboxFront);
  const float ovalX = 0, ovalZ = top - 34, ovalWidth = 0.7f * w, ovalHeight = 22;
  const float wellDepth = 16;
  // One point of the oval for each point of the face's outline, in the
  // outline's direction from the oval's centre, so the ring's quads never fold.
  Polyline mouth, bottom;
  for (const Vec3f& p : front) {
    const float t = std::atan2((p[2] - ovalZ) / ovalHeight, (p[0] - ovalX) / ovalWidth);
    const float x = ovalX + ovalWidth * std::cos(t), z = ovalZ + ovalHeight * std::sin(t);
    mouth.push_back({x, s.airboxFront, z});
    bottom.push_back({x, s.airboxFront - wellDepth, z});
  }
  MeshBuilder face;
  face.loft({front, mouth}, true, kPartPaint);
  if (!face.triangles().empty() && face.triangles().front().faceNormal()[1] < 0) face.flip();
  part.append(face);
  // The well's wall faces its own axis, seen from in front through the hole.
  MeshBuilder well;
  well.loft({mouth, bottom}, true, kPartIntake);
  if (!well.triangles().empty()) {
    const MeshTriangle& t = well.triangles().front();
    const Vec3f toAxis = Vec3f{ovalX, 0, ovalZ} - Vec3f{t.corners[0].position[0], 0, t.corners[0].position[2]};
    if (dot(t.faceNormal(), toAxis) < 0) well.flip();
  }
  well.polygon(bottom, {0, 1, 0}, kPartIntake);
  part.append(well);
  return part;
}

MeshBuilder floorPlate(const BodyShape& s, const WheelSet& wheels) {
  const float front = s.podFront + 40;
  const float rearAxle = wheels[2][1];
  const float wide = 172;
  Polyline outline = {{60, front, 12},         {wide, s.podFront - 10, 12}, {wide, rearAxle + 85, 12},
                      {104, rearAxle + 70, 12}, {96, rearAxle - 80, 12},    {60, rearAxle - 120, 12},
                      {-60, rearAxle - 120, 12}, {-96, rearAxle - 80, 12},  {-104, rearAxle + 70, 12},
                      {-wide, rearAxle + 85, 12}, {-wide, s.podFront - 10, 12}, {-60, front, 12}};
  MeshBuilder part;
  part.extrude(outline, {0, 0, 9}, kPartCarbon);
  return part;
}

MeshBuilder frontWing(const BodyShape& s) {
  MeshBuilder part;
  for (const Aerofoil& a : s.frontWing) part.append(wingElement(a, s.frontSpan, s.spoonDepth));
  for (float side : {-1.0f, 1.0f}) part.append(plate(s.frontEndplate, side * (s.frontSpan + 2), 4, kPartEndplate));
  if (s.pylons) {
    const Aerofoil& main = s.frontWing.front();
    const float noseY = main.leadY - 20;
    for (float side : {-1.0f, 1.0f}) {
      const float bottom = interpolateKeys(s.tub.bottom, noseY);
      const Polyline yz = {{noseY + 4, main.leadZ + 4}, {noseY - 40, main.leadZ + 7}, {noseY - 30, bottom + 6},
                           {noseY + 2, bottom + 6}};
      part.append(plate(yz, side * 18, 4, kPartCarbon));
    }
  }
  return part;
}

MeshBuilder rearWing(const BodyShape& s) {
  MeshBuilder part;
  for (const Aerofoil& a : s.rearWing) part.append(wingElement(a, s.rearSpan, 0));
  part.append(wingElement(s.beamWing, s.rearSpan - 10, 0));
  for (float side : {-1.0f, 1.0f}) part.append(plate(s.rearEndplate, side * (s.rearSpan + 2), 4, kPartEndplate));
  // Central pillar from the crash structure up to the main element.
  const Aerofoil& main = s.rearWing.front();
  const Polyline yz = {{-478, 70}, {-508, 70}, {-500, main.leadZ + 6}, {-478, main.leadZ + 4}};
  part.append(plate(yz, 0, 5, kPartCarbon));
  // Rain light at the back of the crash structure.
  part.box({-9, -551, 60}, {9, -543, 72}, kPartLight);
  return part;
}

MeshBuilder suspension(const BodyShape& s, const WheelSet& wheels) {
  MeshBuilder part;
  const Vec3f flat{0, 1, 0};
  for (int k = 0; k < 4; ++k) {
    const Vec3f hub = wheels[k];
    const float side = hub[0] > 0 ? 1.0f : -1.0f;
    const bool front = k < 2;
    const float innerX = front ? 30.0f : 26.0f;
    const float reach = std::fabs(hub[0]) - 26.0f;  // stop inside the rim
    const float y0 = hub[1] - 48, y1 = hub[1] + 44;
    const Vec3f upperHub{side * reach, hub[1], hub[2] + 22};
    const Vec3f lowerHub{side * reach, hub[1], hub[2] - 26};
    const float upperZ = front ? interpolateKeys(s.tub.top, hub[1]) - 12 : 112;
    const float lowerZ = front ? interpolateKeys(s.tub.bottom, hub[1]) + 6 : 58;
    for (float y : {y0, y1}) {
      part.tube({side * innerX, y, upperZ}, upperHub, 4.5f, 1.6f, flat, 6, kPartCarbon);
      part.tube({side * innerX, y, lowerZ}, lowerHub, 4.5f, 1.6f, flat, 6, kPartCarbon);
    }
    // Push rod and track rod.
    part.tube(lowerHub, {side * (innerX + 6), hub[1] + (front ? -10.0f : 10.0f), upperZ + 10}, 2.4f, 2.4f, flat, 6,
              kPartCarbon);
    part.tube({side * innerX, hub[1] + (front ? 22.0f : -22.0f), hub[2]},
              {side * reach, hub[1] + (front ? 22.0f : -22.0f), hub[2]}, 2.0f, 2.0f, flat, 5, kPartCarbon);
    // Upright inside the wheel.
    part.box({side > 0 ? reach - 4 : -reach - 8, hub[1] - 10, hub[2] - 30},
             {side > 0 ? reach + 8 : -reach + 4, hub[1] + 10, hub[2] + 26}, kPartCarbon);
  }
  return part;
}

MeshBuilder mirrors(const BodyShape& s) {
  MeshBuilder part;
  const float y = s.cockpitFront + 12;
  const float rimZ = interpolateKeys(s.tub.top, y) - 10;
  for (float side : {-1.0f, 1.0f}) {
    const float baseX = interpolateKeys(s.tub.halfWidth, y) * 0.72f;
    const Vec3f base{side * baseX, y, rimZ};
    const Vec3f arm{side * (baseX + 30), y - 8, rimZ + 18};
    part.tube(base, arm, 2.6f, 2.6f, {0, 0, 1}, 6, kPartCarbon);
    const Vec3f c = arm + Vec3f{side * 8, -2, 4};
    MeshBuilder housing;
    housing.box({c[0] - 17, c[1] - 4, c[2] - 8}, {c[0] + 17, c[1] + 6, c[2] + 8}, kPartPaint);
    part.append(housing);
    part.quad({c[0] - 15, c[1] - 4.3f, c[2] - 6}, {c[0] + 15, c[1] - 4.3f, c[2] - 6},
              {c[0] + 15, c[1] - 4.3f, c[2] + 6}, {c[0] - 15, c[1] - 4.3f, c[2] + 6}, kPartMirror);
    // The glass faces backward.
    MeshTriangle& a = part.triangles()[part.triangles().size() - 2];
    MeshTriangle& b = part.triangles().back();
    if (a.faceNormal()[1] > 0) {
      std::swap(a.corners[1], a.corners[2]);
      std::swap(b.corners[1], b.corners[2]);
    }
  }
  return part;
}

MeshBuilder bargeBoards(const BodyShape& s, const WheelSet& wheels) {
  MeshBuilder part;
  const float front = wheels[0][1] - kTyreRadius - 14;
  const Polyline yz = {{front, 22}, {s.podFront + 6, 22}, {s.podFront + 6, 70}, {front - 18, 92}, {front, 62}};
  for (float side : {-1.0f, 1.0f}) part.append(plate(yz, side * 96, 3, kPartEndplate));
  return part;
}

Vec2f bodyUv(const Vec3f& p, const Vec3f& n, int tag) {
  switch (tag) {
    case kPartCarbon: return swatchUv(kSwatchCarbon);
    case kPartInterior: return swatchUv(kSwatchInterior);
    case kPartIntake: return swatchUv(kSwatchIntake);
    case kPartLight: return swatchUv(kSwatchLight);
    case kPartMirror: return swatchUv(kSwatchMirror);
    default: break;
  }
  // Painted parts: surfaces that face sideways take the side views, the rest
  // the top view (undersides see the top view's paint from below).
  const bool sideways = std::fabs(n[0]) > 0.72f || (tag == kPartEndplate && std::fabs(n[0]) > 0.3f);
  if (sideways) return liveryUv(liveryPixel(n[0] > 0 ? LiveryView::kRight : LiveryView::kLeft, p));
  return liveryUv(liveryPixel(LiveryView::kTop, p));
}

}  // namespace


MeshBuilder buildBody(int kind) {
  const BodyShape s = shapeOfKind(kind);
  const WheelSet& wheels = wheelsOfKind(kind);
  MeshBuilder body = tub(s);
  const MeshBuilder pod = sidepod(s);
  body.append(pod);
  body.append(pod.mirroredX());
  body.append(airbox(s));
  body.append(floorPlate(s, wheels));
  body.append(frontWing(s));
  body.append(rearWing(s));
  body.append(suspension(s, wheels));
  body.append(mirrors(s));
  if (s.bargeBoards) body.append(bargeBoards(s, wheels));
  body.smoothNormals(38.0f);
  body.mapUv0(bodyUv);
  body.mapUv1(illuminationUv);
  return body;
}

MeshBuilder buildShell(const MeshBuilder& body) {
  MeshBuilder shell;
  for (const MeshTriangle& t : body.triangles()) {
    const Vec3f n = t.faceNormal();
    // Bodywork only, and not its flattest tops: broad surfaces facing the
    // sky (wings, sidepod and engine cover tops) mirrored it over their whole
    // paint and read as pale slabs from above; the curved shoulders and
    // sides carry the gloss.
    if (t.tag == kPartPaint && n[2] > -0.35f && n[2] < 0.85f) shell.triangles().push_back(t);
  }
  shell.smoothNormals(60.0f);
  // Lift each corner a hair along its normal so the shell never loses the
  // depth test against the body it lies on.
  for (MeshTriangle& t : shell.triangles())
    for (int k = 0; k < 3; ++k) t.corners[k].position = t.corners[k].position + t.normals[k] * 0.3f;
  shell.mapUv1(illuminationUv);
  return shell;
}

}  // namespace contentgen
