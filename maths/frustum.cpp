// Plane extraction from the combined matrix and the visibility tests.
#include "maths/frustum.h"

#include <cmath>

namespace maths {

// The frustum is built on the first call and starts with all-zero planes, so until extractPlanes
// runs, every test passes: a positive radius gives 0 ≤ −radius false, and the box sum 0 < 0 is
// false.
Frustum& viewFrustum() {
  static Frustum frustum;
  return frustum;
}

void Frustum::extractPlanes(const Matrix4& projection, const Matrix4& modelview) {
  // The planes come out in the space that the model-view matrix takes its input from.
  const Matrix4 k = multiply(projection, modelview);
  // Row r of the combined matrix: (k[r], k[4 + r], k[8 + r], k[12 + r]).
  auto row = [&k](int r, int component) { return k[component * 4 + r]; };
  // Each plane is the fourth row plus or minus another row. For example, clip x ≥ −w becomes row 3
  // + row 0 ≥ 0 for the left plane.
  for (int c = 0; c < 4; ++c) {
    planes[kRight][c] = row(3, c) - row(0, c);
    planes[kLeft][c] = row(3, c) + row(0, c);
    planes[kBottom][c] = row(3, c) + row(1, c);
    planes[kTop][c] = row(3, c) - row(1, c);
    planes[kFar][c] = row(3, c) - row(2, c);
    planes[kNear][c] = row(3, c) + row(2, c);
  }
  for (int i = 0; i < kPlaneCount; ++i) {
    float* p = planes[i];
    // The d term is divided by the same length so that the whole plane stays consistent.
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int c = 0; c < 4; ++c) {
      p[c] /= length;
      absPlanes[i][c] = std::fabs(p[c]);
    }
  }
}

bool Frustum::sphereVisible(const Vec3& centre, float radius) const {
  for (const float* p : planes) {
    // A sphere that lies exactly one radius outside is culled as well.
    if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] <= -radius) return false;
  }
  return true;
}

bool Frustum::boxVisible(const Vec3& centre, const Vec3& halfSize) const {
  for (int i = 0; i < kPlaneCount; ++i) {
    const float* p = planes[i];
    const float* a = absPlanes[i];
    // For the plane (1, 0, 0, 5), with centre x = −8 and half-size x = 2, the sum is −1 and the
    // box is culled. With half-size 3 the sum is 0 and the box is kept.
    if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] + a[0] * halfSize.x + a[1] * halfSize.y +
            a[2] * halfSize.z <
        0) {
      return false;
    }
  }
  return true;
}

}  // namespace maths
