// Building triangle meshes in code: a triangle soup with per-corner texture
// coordinates (two sets) and per-corner normals, shape helpers (lofts through
// cross-sections, lathes, extruded outlines, tubes), smoothing of normals by
// crease angle, and conversion to the two binary mesh layouts of the kit.
// Any generator may use it; nothing here knows about cars.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "content_kit.h"

namespace contentgen {

// Small vector arithmetic on the kit's float triples.
inline Vec3f operator+(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3f operator-(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3f operator*(const Vec3f& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline Vec3f operator*(float s, const Vec3f& a) { return a * s; }
float dot(const Vec3f& a, const Vec3f& b);
Vec3f cross(const Vec3f& a, const Vec3f& b);
float length(const Vec3f& a);
Vec3f normalized(const Vec3f& a);  // (0, 0, 1) for a zero vector
Vec3f lerp(const Vec3f& a, const Vec3f& b, float t);

struct MeshCorner {
  Vec3f position{0, 0, 0};
  Vec2f uv0{0, 0};
  Vec2f uv1{0, 0};
};

struct MeshTriangle {
  std::array<MeshCorner, 3> corners;
  std::array<Vec3f, 3> normals{};  // per corner; set by the normal functions
  int tag = 0;                     // which part of the model it belongs to

  Vec3f faceNormal() const;        // unit normal of the counter-clockwise face
  float area() const;
};

// A closed cross-section is a loop of points; an open one a polyline.
using Polyline = std::vector<Vec3f>;

// Triangles are counter-clockwise seen from outside (the front face).
class MeshBuilder {
 public:
  void triangle(const Vec3f& a, const Vec3f& b, const Vec3f& c, int tag);
  void triangle(const MeshCorner& a, const MeshCorner& b, const MeshCorner& c, int tag);
  void quad(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d, int tag);

  // Joins successive sections (all with the same number of points) by quads.
  // With `closed` each section is a loop. `skip(section, point)` may leave
  // out the quad between sections s, s+1 and points j, j+1 (openings).
  void loft(const std::vector<Polyline>& sections, bool closed, int tag,
            const std::function<bool(int, int)>& skip = nullptr);
  // Closes a loop with a fan around its centroid.
  void cap(const Polyline& loop, int tag);
  // A planar polygon (any simple outline, either winding) filled by ear
  // clipping; the face looks along `facing`.
  void polygon(const Polyline& outline, const Vec3f& facing, int tag);
  // A simple outline in a plane, extruded by `offset` into a closed slab.
  void extrude(const Polyline& outline, const Vec3f& offset, int tag);
  // A tube of elliptical section from a to b; `widthAxis` orients the wide
  // side (radii: along widthAxis, then across it).
  void tube(const Vec3f& a, const Vec3f& b, float radiusWide, float radiusThin, const Vec3f& widthAxis,
            int sides, int tag);
  // A closed box from two opposite corners.
  void box(const Vec3f& low, const Vec3f& high, int tag);

  void append(const MeshBuilder& other);
  // Turns every triangle over when the enclosed volume comes out negative,
  // so that a closed part faces outward whatever order it was built in.
  void orientOutward();
  void flip();
  // Mirror across x = 0 (keeps the faces outward).
  MeshBuilder mirroredX() const;
  void transform(const std::function<Vec3f(const Vec3f&)>& f);

  // Per-corner normals: the area-weighted mean of the face normals around
  // the corner's position whose direction lies within `creaseDegrees` of
  // the face's own; flat faces across sharper edges.
  void smoothNormals(float creaseDegrees);
  // Sets texture set 0 of every corner from its position, the face normal
  // and the part's tag; set 1 from the position alone.
  void mapUv0(const std::function<Vec2f(const Vec3f& position, const Vec3f& faceNormal, int tag)>& f);
  void mapUv1(const std::function<Vec2f(const Vec3f& position)>& f);

  float signedVolume() const;

  std::vector<MeshTriangle>& triangles() { return triangles_; }
  const std::vector<MeshTriangle>& triangles() const { return triangles_; }

  // The kit's layouts; shared positions and coordinates are stored once.
  CompiledMeshData toCompiled(bool twoTextureSets) const;
  StaticMesh toStatic(int textureChannels) const;

 private:
  std::vector<MeshTriangle> triangles_;
};

// Points on a super-ellipse around (centreX, centreZ) at angle `degrees`
// (0 = +x, 90 = up): half-width w, half-height above hTop and below hBottom,
// squareness n (2 = ellipse, larger = boxier).
Vec3f superEllipsePoint(float degrees, float y, float centreX, float centreZ, float w, float hTop, float hBottom,
                        float n);

// Smooth interpolation through keyed values (monotone cubic between keys,
// clamped at the ends); keys in any order.
struct Key {
  float at;
  float value;
};
float interpolateKeys(const std::vector<Key>& keys, float at);

}  // namespace contentgen
