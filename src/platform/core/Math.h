/*
 * Gives positions, colours and boxes plain value arithmetic: the operators return new values, and
 * only the compound assignments change their left side. Nothing here checks its input, so a zero
 * divisor, a negative size or a colour outside 0..1 passes straight through.
 */
#pragma once
// Small value types shared by every layer: 2D vectors, colours, rectangles.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares components exactly, with no tolerance: positions that differ only by rounding are
    // unequal.
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing distances; compare it with a squared radius. For
    // (3, 4) it gives 25 where Length() gives 5.
    constexpr float LengthSquared() const { return x * x + y * y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

/// RGBA colour with components in 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    /// From 0xRRGGBB and an alpha in 0..1.
    static constexpr Color Hex(unsigned rgb, float alpha = 1.0f) {
        // 0xFF8000 gives r = 255/255 = 1, g = 128/255, about 0.502, and b = 0. Bits above the low
        // 24 are masked away.
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                alpha};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Alpha stays as it is, and a k above 1 can push a component past 1.
    constexpr Color Scaled(float k) const { return {r * k, g * k, b * k, a}; }
};

/// Axis-aligned rectangle given by its minimum corner and size (y up).
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr float Left() const { return x; }
    constexpr float Right() const { return x + w; }
    constexpr float Bottom() const { return y; }
    constexpr float Top() const { return y + h; }
    // All four borders count, so a point on the edge shared by two adjoining rectangles is inside
    // both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    /// Strictly inside: points on the border do not count.
    constexpr bool ContainsStrict(Vec2 p) const { return p.x > x && p.x < x + w && p.y > y && p.y < y + h; }
};

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

template <typename T>
constexpr T Clamp(T v, T lo, T hi) {
    // The upper bound is applied last and wins if the bounds are crossed: Clamp(5, 8, 3) goes to
    // 8, then to 3.
    return std::min(std::max(v, lo), hi);
}

constexpr float Lerp(float a, float b, float t) {
    // t is not clamped: from 10 to 20, t = 1.5 gives 25. At t = 1 rounding may leave the result a
    // hair off b.
    return a + (b - a) * t;
}

}  // namespace eng
