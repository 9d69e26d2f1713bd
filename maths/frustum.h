// The view frustum as six planes in world space, and the visibility tests the
// renderer culls with: bounding spheres (cars) and axis-aligned boxes
// (static meshes). An object is skipped only when it lies wholly outside one
// plane.
#pragma once

#include "maths/matrix4.h"
#include "maths/vec3.h"

namespace maths {

class Frustum {
 public:
  enum Plane { kRight = 0, kLeft, kBottom, kTop, kFar, kNear, kPlaneCount };

  Frustum() = default;
  virtual ~Frustum() = default;

  // Rebuilds the planes from a projection and a model-view matrix
  // (column-major). Each plane (a, b, c, d) is normalised so that
  // a·x + b·y + c·z + d is the signed distance of (x, y, z) in world units,
  // positive inside.
  void extractPlanes(const Matrix4& projection, const Matrix4& modelview);

  // False when the sphere lies wholly outside a plane (distance ≤ −radius).
  bool sphereVisible(const Vec3& centre, float radius) const;
  // False when the box (centre, half extents along X, Y, Z) lies wholly
  // outside a plane: even its corner farthest along the normal is outside.
  bool boxVisible(const Vec3& centre, const Vec3& halfSize) const;

  float planes[kPlaneCount][4] = {};
  float absPlanes[kPlaneCount][4] = {};  // |planes|, kept for the box test
};

// The saver's one view frustum.
Frustum& viewFrustum();

}  // namespace maths
