#pragma once

#include "engine/base/Types.h"

namespace engine {

// Column-major 4x4 matrix, the layout glUniformMatrix4fv takes.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    // The 2D transform lifted into the xy plane.
    static Mat4 fromAffine(const AffineTransform& t);

    // this * o: o applied first.
    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4& o) const;
    // The xy of (x, y, 0, 1) after the matrix and the perspective divide.
    Point transformPoint(const Point& p) const;
};

} // namespace engine
