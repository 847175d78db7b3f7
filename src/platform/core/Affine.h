#pragma once
// 2D affine transform: p' = L * p + t, with L a 2x2 matrix stored by columns.

#include "platform/core/Math.h"

namespace eng {

struct Affine {
    // columns: (a, b) is the image of the x axis, (c, d) of the y axis.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine Rotation(float degrees) {
        const float r = degrees * kDegToRad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    Affine Inverse() const {
        const float det = Determinant();
        if (det == 0.0f) return {};
        const float inv = 1.0f / det;
        Affine r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        const Vec2 t = r.ApplyVector({tx, ty});
        r.tx = -t.x;
        r.ty = -t.y;
        return r;
    }
    /// Length of the image of a unit x vector: the x scale for conformal transforms.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    /// Rotation of the x axis in degrees.
    float AngleDegrees() const { return std::atan2(b, a) * kRadToDeg; }
};

}  // namespace eng
