// Triangle-soup mesh building; see mesh_building.h.
#include "mesh_building.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace contentgen {

float dot(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3f cross(const Vec3f& a, const Vec3f& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float length(const Vec3f& a) { return std::sqrt(dot(a, a)); }

Vec3f normalized(const Vec3f& a) {
  const float l = length(a);
  if (l <= 0) return {0, 0, 1};
  return a * (1.0f / l);
}

Vec3f lerp(const Vec3f& a, const Vec3f& b, float t) { return a + (b - a) * t; }

// Crosses the two edges leaving corner 0, so the normal points toward the side from which corners
// 0, 1, 2 run counter-clockwise. For example, (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
Vec3f MeshTriangle::faceNormal() const {
  return normalized(cross(corners[1].position - corners[0].position, corners[2].position - corners[0].position));
}

// Half the length of the same cross product, which is the parallelogram spanned by the two edges.
// The example triangle above gives 0.5.
float MeshTriangle::area() const {
  return 0.5f * length(cross(corners[1].position - corners[0].position, corners[2].position - corners[0].position));
}

// Both texture sets of every corner start at (0, 0) and stay there until mapUv0 or mapUv1 runs.
void MeshBuilder::triangle(const Vec3f& a, const Vec3f& b, const Vec3f& c, int tag) {
  MeshCorner ca, cb, cc;
  ca.position = a;
  cb.position = b;
  cc.position = c;
  triangle(ca, cb, cc, tag);
}

void MeshBuilder::triangle(const MeshCorner& a, const MeshCorner& b, const MeshCorner& c, int tag) {
  MeshTriangle t;
  t.corners = {a, b, c};
  t.tag = tag;
  // Callers get no signal that a triangle was left out, so a builder can hold fewer triangles than
  // calls were made. The area test runs before faceNormal, so the normal below is never taken from
  // a near-zero cross product.
  if (t.area() < 1e-5f) return;  // degenerate: a pole of a loft or a closed gap
  const Vec3f n = t.faceNormal();
  // All three corners start with the flat face normal; smoothNormals later replaces them.
  t.normals = {n, n, n};
  triangles_.push_back(t);
}

void MeshBuilder::quad(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d, int tag) {
  // Split along the shorter diagonal: flatter result on curved quads.
  if (length(c - a) <= length(d - b)) {
    // For a square both diagonals are equal, and the <= then picks a–c.
    triangle(a, b, c, tag);
    triangle(a, c, d, tag);
  } else {
    // Both splits keep the winding a→b→c→d, so either pair faces the same way the quad does.
    triangle(a, b, d, tag);
    triangle(b, c, d, tag);
  }
}

// Walks each pair of neighbouring sections and emits one quad per point index. The facing
// therefore depends on which way the sections and their points run; tube corrects it afterwards
// with orientOutward.
void MeshBuilder::loft(const std::vector<Polyline>& sections, bool closed, int tag,
                       const std::function<bool(int, int)>& skip) {
  for (size_t s = 0; s + 1 < sections.size(); ++s) {
    const Polyline& p = sections[s];
    const Polyline& q = sections[s + 1];
    // Only the shorter section's point count is used, so extra points on a longer section get no
    // quads.
    const size_t n = std::min(p.size(), q.size());
    // An open polyline of n points has n−1 spans, and a loop adds the span from its last point
    // back to the first. For example, n = 8 gives 7 or 8 quads.
    const size_t segments = closed ? n : n - 1;
    for (size_t j = 0; j < segments; ++j) {
      // A true result from skip leaves a hole at that cell.
      if (skip && skip(static_cast<int>(s), static_cast<int>(j))) continue;
      // The index only wraps for closed loops; on an open polyline j stops at n−2, so k is simply
      // j+1.
      const size_t k = (j + 1) % n;
      quad(p[j], q[j], q[k], p[k], tag);
    }
  }
}

// Fans out from the mean of the points, which fills the loop correctly where every point sees that
// centre, as on a convex loop.
void MeshBuilder::cap(const Polyline& loop, int tag) {
  Vec3f centre{0, 0, 0};
  for (const Vec3f& p : loop) centre = centre + p;
  centre = centre * (1.0f / static_cast<float>(loop.size()));
  // Each fan triangle runs centre, loop[i], loop[i+1], so the cap faces the side from which the
  // loop turns counter-clockwise.
  for (size_t i = 0; i < loop.size(); ++i) triangle(centre, loop[i], loop[(i + 1) % loop.size()], tag);
}

namespace {

// Newell's method sums per-edge terms into a vector normal to the polygon, twice its area long. It
// also works on slightly non-planar outlines or outlines with collinear points. Callers use only
// its direction or its sign against another vector.
Vec3f newellNormal(const Polyline& outline) {
  Vec3f n{0, 0, 0};
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec3f& a = outline[i];
    const Vec3f& b = outline[(i + 1) % outline.size()];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  return n;
}

// Ear clipping of a simple polygon given counter-clockwise around `normal`.
std::vector<std::array<size_t, 3>> earClip(const Polyline& outline, const Vec3f& normal) {
  // index holds the outline positions still in the polygon. Each clipped ear removes its middle
  // vertex, so a full run over m points yields m−2 triangles.
  std::vector<size_t> index(outline.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = i;
  std::vector<std::array<size_t, 3>> out;
  // A corner is convex when the turn from edge a→b to edge b→c agrees with normal. A zero turn,
  // from collinear points, counts as not convex and is never clipped.
  auto convex = [&](size_t a, size_t b, size_t c) {
    return dot(cross(outline[b] - outline[a], outline[c] - outline[b]), normal) > 0;
  };
  // Tests the point against the three edges in turn. The >= makes a point lying on an edge or
  // corner count as inside, so it blocks that ear.
  auto inside = [&](const Vec3f& p, size_t a, size_t b, size_t c) {
    const Vec3f& A = outline[a];
    const Vec3f& B = outline[b];
    const Vec3f& C = outline[c];
    return dot(cross(B - A, p - A), normal) >= 0 && dot(cross(C - B, p - B), normal) >= 0 &&
           dot(cross(A - C, p - C), normal) >= 0;
  };
  // Each pass either clips one ear or stops, so guard bounds the number of passes at 10000.
  size_t guard = 0;
  while (index.size() > 3 && guard < 10000) {
    ++guard;
    bool clipped = false;
    for (size_t i = 0; i < index.size(); ++i) {
      // Neighbours are taken cyclically through index, so after erasures a and c are the current
      // neighbours of b, not its original ones.
      const size_t a = index[(i + index.size() - 1) % index.size()];
      const size_t b = index[i];
      const size_t c = index[(i + 1) % index.size()];
      if (!convex(a, b, c)) continue;
      bool ear = true;
      for (size_t other : index) {
        if (other == a || other == b || other == c) continue;
        if (inside(outline[other], a, b, c)) {
          ear = false;
          break;
        }
      }
      if (!ear) continue;
      out.push_back({a, b, c});
      // Removing b joins a and c, and the scan restarts from the front of index on the next pass.
      index.erase(index.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: give up on the rest
  }
  // When clipping stopped early, more than three indices remain and that remainder gets no
  // triangles.
  if (index.size() == 3) out.push_back({index[0], index[1], index[2]});
  return out;
}

}  // namespace

void MeshBuilder::polygon(const Polyline& outline, const Vec3f& facing, int tag) {
  Polyline ordered = outline;
  // Reverses the outline when its Newell normal points against facing, so earClip always receives
  // a counter-clockwise order around n.
  if (dot(newellNormal(ordered), facing) < 0) std::reverse(ordered.begin(), ordered.end());
  // Taken after the reversal, so n lies within 90° of facing.
  const Vec3f n = normalized(newellNormal(ordered));
  for (const auto& t : earClip(ordered, n)) triangle(ordered[t[0]], ordered[t[1]], ordered[t[2]], tag);
}

void MeshBuilder::extrude(const Polyline& outline, const Vec3f& offset, int tag) {
  Polyline base = outline;
  // Orders the base so its normal points along offset. The base face must then look along −offset,
  // away from the slab, and the top face along +offset.
  if (dot(newellNormal(base), offset) < 0) std::reverse(base.begin(), base.end());
  Polyline top;
  for (const Vec3f& p : base) top.push_back(p + offset);
  // polygon reorders only its own copy, so base keeps the order the side quads rely on below.
  polygon(base, offset * -1.0f, tag);
  polygon(top, offset, tag);
  for (size_t i = 0; i < base.size(); ++i) {
    const size_t k = (i + 1) % base.size();
    // With base counter-clockwise around offset, base[i], base[k], top[k], top[i] winds outward.
    // For a unit square base and offset +z, the first wall's normal is (0,−1,0).
    quad(base[i], base[k], top[k], top[i], tag);
  }
}

void MeshBuilder::tube(const Vec3f& a, const Vec3f& b, float radiusWide, float radiusThin, const Vec3f& widthAxis,
                       int sides, int tag) {
  const Vec3f axis = normalized(b - a);
  // Removes the component of widthAxis along the tube's axis, leaving wide perpendicular to it.
  Vec3f wide = widthAxis - axis * dot(widthAxis, axis);
  // When widthAxis is nearly parallel to the axis, falls back to +z, or to +x when |axis.z| ≥ 0.9.
  // This keeps the next projection from vanishing.
  if (length(wide) < 1e-4f) wide = std::fabs(axis[2]) < 0.9f ? Vec3f{0, 0, 1} : Vec3f{1, 0, 0};
  wide = normalized(wide - axis * dot(wide, axis));
  // axis and wide are perpendicular unit vectors, so thin is a unit vector completing the frame.
  const Vec3f thin = cross(axis, wide);
  Polyline ringA, ringB;
  for (int i = 0; i < sides; ++i) {
    // With sides = 4 the angles are 0°, 90°, 180° and 270°: radiusWide along ±wide, then
    // radiusThin along ±thin.
    const float t = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(sides);
    const Vec3f off = wide * (radiusWide * std::cos(t)) + thin * (radiusThin * std::sin(t));
    ringA.push_back(a + off);
    ringB.push_back(b + off);
  }
  // Built in its own builder so that orientOutward's volume test covers only this closed tube, not
  // triangles already in *this.
  MeshBuilder part;
  part.loft({ringA, ringB}, true, tag);
  part.cap(ringA, tag);
  // The b end is capped through its reversed loop so the two caps face opposite ways, consistent
  // with the side walls.
  Polyline reversedB(ringB.rbegin(), ringB.rend());
  part.cap(reversedB, tag);
  part.orientOutward();
  append(part);
}

void MeshBuilder::box(const Vec3f& low, const Vec3f& high, int tag) {
  const Polyline base = {{low[0], low[1], low[2]}, {high[0], low[1], low[2]}, {high[0], high[1], low[2]},
                         {low[0], high[1], low[2]}};
  // A negative height makes extrude reverse the base, so the faces still come out outward.
  extrude(base, {0, 0, high[2] - low[2]}, tag);
}

void MeshBuilder::append(const MeshBuilder& other) {
  triangles_.insert(triangles_.end(), other.triangles_.begin(), other.triangles_.end());
}

void MeshBuilder::flip() {
  for (MeshTriangle& t : triangles_) {
    // Swapping corners 1 and 2 reverses the winding. The stored normals move with their corners
    // and are negated to match the turned face.
    std::swap(t.corners[1], t.corners[2]);
    std::swap(t.normals[1], t.normals[2]);
    for (Vec3f& n : t.normals) n = n * -1.0f;
  }
}

void MeshBuilder::orientOutward() {
  // The sign is only meaningful for a closed surface; on an open one it depends on where the
  // origin lies.
  if (signedVolume() < 0) flip();
}

MeshBuilder MeshBuilder::mirroredX() const {
  MeshBuilder out = *this;
  for (MeshTriangle& t : out.triangles_) {
    // Negating x turns every triangle inside out. The corner swap below restores counter-clockwise
    // winding, and normals get x negated and move with their corners.
    for (MeshCorner& c : t.corners) c.position[0] = -c.position[0];
    for (Vec3f& n : t.normals) n[0] = -n[0];
    std::swap(t.corners[1], t.corners[2]);
    std::swap(t.normals[1], t.normals[2]);
  }
  return out;
}

void MeshBuilder::transform(const std::function<Vec3f(const Vec3f&)>& f) {
  for (MeshTriangle& t : triangles_)
    for (MeshCorner& c : t.corners) c.position = f(c.position);
}

namespace {
// A position quantised to integer thousandths, so corners of different triangles can be looked up
// together.
struct PositionKey {
  std::int64_t x, y, z;
  bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PositionHash {
  size_t operator()(const PositionKey& k) const {
    // Equal keys always hash equal, and keys that collide are still told apart by operator==.
    return static_cast<size_t>(k.x * 73856093ll ^ k.y * 19349663ll ^ k.z * 83492791ll);
  }
};
// Rounds to the nearest thousandth. 0.9996 and 1.0004 share key 1000, while 1.0004 and 1.0006 fall
// into 1000 and 1001.
PositionKey keyOf(const Vec3f& p) {
  // Positions closer than a thousandth of a unit count as one.
  return {std::llround(p[0] * 1000.0), std::llround(p[1] * 1000.0), std::llround(p[2] * 1000.0)};
}
}  // namespace

void MeshBuilder::smoothNormals(float creaseDegrees) {
  // A neighbour counts when the cosine between unit face normals is at least this limit.
  // creaseDegrees = 60 gives 0.5, so faces up to 60° apart blend.
  const float limit = std::cos(creaseDegrees * 3.14159265f / 180.0f);
  // Face normals and areas are computed once, so the inner loop below takes no cross products.
  std::vector<Vec3f> face(triangles_.size());
  std::vector<float> weight(triangles_.size());
  std::unordered_map<PositionKey, std::vector<size_t>, PositionHash> around;
  for (size_t i = 0; i < triangles_.size(); ++i) {
    face[i] = triangles_[i].faceNormal();
    weight[i] = triangles_[i].area();
    for (const MeshCorner& c : triangles_[i].corners) {
      // Maps each quantised corner position to the triangles touching it. The back() check lists a
      // triangle once when consecutive corners of it round to the same key.
      std::vector<size_t>& list = around[keyOf(c.position)];
      if (list.empty() || list.back() != i) list.push_back(i);
    }
  }
  for (size_t i = 0; i < triangles_.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      Vec3f sum{0, 0, 0};
      // A triangle's own face is in its list and passes the test (a unit normal dotted with itself
      // is 1), so sum is normally non-zero.
      for (size_t other : around[keyOf(triangles_[i].corners[k].position)]) {
        // Area weighting makes a large face pull the normal more than a thin sliver meeting the
        // same point.
        if (dot(face[other], face[i]) >= limit) sum = sum + face[other] * weight[other];
      }
      // Falls back to the flat face normal when the weighted contributions cancel to zero.
      triangles_[i].normals[k] = length(sum) > 0 ? normalized(sum) : face[i];
    }
  }
}

void MeshBuilder::mapUv0(const std::function<Vec2f(const Vec3f&, const Vec3f&, int)>& f) {
  for (MeshTriangle& t : triangles_) {
    // Taken from the current positions on each call, so mapping after transform uses the moved
    // geometry.
    const Vec3f n = t.faceNormal();
    for (MeshCorner& c : t.corners) c.uv0 = f(c.position, n, t.tag);
  }
}

void MeshBuilder::mapUv1(const std::function<Vec2f(const Vec3f&)>& f) {
  for (MeshTriangle& t : triangles_)
    for (MeshCorner& c : t.corners) c.uv1 = f(c.position);
}

float MeshBuilder::signedVolume() const {
  double v = 0;
  for (const MeshTriangle& t : triangles_)
    v += dot(t.corners[0].position, cross(t.corners[1].position, t.corners[2].position)) / 6.0;
  return static_cast<float>(v);
}

namespace {
// Index of a value in a list of distinct values, appending it when new.
template <typename T>
class Pool {
 public:
  // Keys on the raw bit pattern rather than the float value, so only bit-identical values merge;
  // 0.0f and −0.0f get separate entries.
  std::int32_t index(const T& v) {
    // One 32-bit word per four bytes of T.
    std::array<std::uint32_t, sizeof(T) / 4> bits;
    std::memcpy(bits.data(), v.data(), sizeof(T));
    auto found = seen_.find(bits);
    if (found != seen_.end()) return found->second;
    // Indices are handed out in first-seen order, and the map is ordered, so the output follows
    // triangle order and is the same on every run.
    const auto i = static_cast<std::int32_t>(values_.size());
    values_.push_back(v);
    seen_.emplace(bits, i);
    return i;
  }
  const std::vector<T>& values() const { return values_; }

 private:
  std::vector<T> values_;
  std::map<std::array<std::uint32_t, sizeof(T) / 4>, std::int32_t> seen_;
};
}  // namespace

CompiledMeshData MeshBuilder::toCompiled(bool twoTextureSets) const {
  Pool<Vec3f> positions;
  Pool<Vec2f> uv0, uv1;
  CompiledMeshData out;
  for (const MeshTriangle& t : triangles_) {
    // tf2 stays zero and unused when only one texture set is wanted.
    std::array<std::int32_t, 3> f{}, tf{}, tf2{};
    for (int k = 0; k < 3; ++k) {
      f[k] = positions.index(t.corners[k].position);
      tf[k] = uv0.index(t.corners[k].uv0);
      if (twoTextureSets) tf2[k] = uv1.index(t.corners[k].uv1);
    }
    out.faces.push_back(f);
    out.textureFaces.push_back(tf);
    if (twoTextureSets) out.textureFaces2.push_back(tf2);
    // Normals are not pooled: each face keeps its three corner normals.
    out.normals.push_back(t.normals);
  }
  out.vertices = positions.values();
  out.textureVertices = uv0.values();
  // Comes out empty when twoTextureSets is false, since uv1 was never filled.
  out.textureVertices2 = uv1.values();
  return out;
}

StaticMesh MeshBuilder::toStatic(int textureChannels) const {
  Pool<Vec3f> positions;
  Pool<Vec2f> uv0, uv1;
  StaticMesh out;
  // A negative count gives no channels. Counts above two size the list, but only the first two
  // channels get faces and coordinates.
  out.channels.resize(static_cast<size_t>(std::max(0, textureChannels)));
  for (const MeshTriangle& t : triangles_) {
    Tri f{}, tf{}, tf2{};
    for (int k = 0; k < 3; ++k) {
      f[k] = static_cast<std::uint32_t>(positions.index(t.corners[k].position));
      tf[k] = static_cast<std::uint32_t>(uv0.index(t.corners[k].uv0));
      // uv1 is pooled even with fewer than two channels; its values are then simply not stored.
      tf2[k] = static_cast<std::uint32_t>(uv1.index(t.corners[k].uv1));
    }
    out.faces.push_back(f);
    if (textureChannels >= 1) out.channels[0].faces.push_back(tf);
    if (textureChannels >= 2) out.channels[1].faces.push_back(tf2);
    out.normals.push_back(t.normals);
  }
  out.vertices = positions.values();
  if (textureChannels >= 1) out.channels[0].uv = uv0.values();
  if (textureChannels >= 2) out.channels[1].uv = uv1.values();
  return out;
}

Vec3f superEllipsePoint(float degrees, float y, float centreX, float centreZ, float w, float hTop, float hBottom,
                        float n) {
  const float t = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(t);
  const float s = std::sin(t);
  // Raising |cos| and |sin| to 2/n shapes the curve. n = 2 gives exponent 1, a plain ellipse; n =
  // 4 gives 0.5, so at 45° both offsets reach about 0.84 of the half-size instead of 0.71.
  const float e = 2.0f / n;
  // copysign restores the quadrant's sign, which taking pow of the absolute value drops.
  const float x = centreX + w * std::copysign(std::pow(std::fabs(c), e), c);
  // The upper and lower halves take different heights by the sign of sin. At 0° and 180° both give
  // z = centreZ, so the halves meet there.
  const float h = s >= 0 ? hTop : hBottom;
  const float z = centreZ + h * std::copysign(std::pow(std::fabs(s), e), s);
  return {x, y, z};
}

float interpolateKeys(const std::vector<Key>& unsortedKeys, float at) {
  if (unsortedKeys.empty()) return 0;
  // Sorts a copy, so callers may pass keys in any order and keep their own list untouched.
  std::vector<Key> keys = unsortedKeys;
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.at < b.at; });
  // Outside the keyed range the end values hold flat.
  if (at <= keys.front().at) return keys.front().value;
  if (at >= keys.back().at) return keys.back().value;
  // Steps i to the first span whose right key is at or past `at`; the clamps above guarantee it
  // stops before the last key.
  size_t i = 0;
  while (keys[i + 1].at < at) ++i;
  // Monotone cubic Hermite (Fritsch-Carlson): smooth, and no overshoot
  // between keys, so shapes never bulge past their keyed sizes.
  auto secant = [&](size_t k) { return (keys[k + 1].value - keys[k].value) / (keys[k + 1].at - keys[k].at); };
  auto slope = [&](size_t k) {
    // End keys take the one-sided secant. Inner keys take the harmonic mean of their two secants,
    // or zero at a peak or valley, so the curve flattens there. For example, secants 1 and 3 give
    // 1.5.
    if (k == 0) return secant(0);
    if (k + 1 >= keys.size()) return secant(k - 1);
    const float a = secant(k - 1);
    const float b = secant(k);
    if (a * b <= 0) return 0.0f;
    return 2.0f / (1.0f / a + 1.0f / b);  // harmonic mean keeps it monotone
  };
  const float h = keys[i + 1].at - keys[i].at;
  // h is the span's width and t runs from 0 to 1 across it; the slopes are scaled by h in the
  // Hermite basis.
  const float t = (at - keys[i].at) / h;
  const float t2 = t * t;
  const float t3 = t2 * t;
  // Returns keys[i].value exactly at t = 0 and keys[i+1].value at t = 1.
  return (2 * t3 - 3 * t2 + 1) * keys[i].value + (t3 - 2 * t2 + t) * h * slope(i) +
         (-2 * t3 + 3 * t2) * keys[i + 1].value + (t3 - t2) * h * slope(i + 1);
}

}  // namespace contentgen
