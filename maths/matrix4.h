// The 4 × 4 matrix as OpenGL stores it: 16 floats, column-major, element
// index = column × 4 + row — the order glGetFloatv returns and glLoadMatrixf
// accepts. A plain array; the few operations on it are free functions.
#pragma once

#include <array>

namespace maths {

using Matrix4 = std::array<float, 16>;

inline Matrix4 identityMatrix() {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// a × b in the OpenGL sense: (a × b)·v = a·(b·v).
inline Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 result{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      result[column * 4 + row] = b[column * 4 + 0] * a[0 * 4 + row] + b[column * 4 + 1] * a[1 * 4 + row] +
                                 b[column * 4 + 2] * a[2 * 4 + row] + b[column * 4 + 3] * a[3 * 4 + row];
    }
  }
  return result;
}

}  // namespace maths
