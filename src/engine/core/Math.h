/*
 * Provides plain value types with their arithmetic, mostly constexpr and inline, so they can be
 * copied freely and hold no shared state. Vector2 and Vector3 convert into each other implicitly,
 * which lets 2D and 3D code mix at the price of z. Color keeps float components and meets 8-bit
 * data only in its conversion functions. Mathf gathers the scalar rules on clamping, rounding and
 * wrapping, and several of its functions build on Clamp and Repeat.
 */
#pragma once
// Small value types of the engine: vectors, colours, rectangles and the float helpers the
// game's rules are written with. Angles in degrees unless a name says radians.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vector2 {
    float x = 0.f, y = 0.f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.f, 0.f}; }
    static constexpr Vector2 one() { return {1.f, 1.f}; }
    static constexpr Vector2 up() { return {0.f, 1.f}; }
    static constexpr Vector2 down() { return {0.f, -1.f}; }
    static constexpr Vector2 left() { return {-1.f, 0.f}; }
    static constexpr Vector2 right() { return {1.f, 0.f}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison by component, with no tolerance: two results that differ in the last bit
    // are unequal.
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Needs no square root, so it suits comparing lengths; compare it with a squared limit.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    /// Unit vector in the same direction; zero for vectors shorter than 1e-5.
    Vector2 normalized() const {
        float m = magnitude();
        // The length test keeps a zero vector from being divided by zero.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Values of t outside 0..1 are held at the ends, so the result never runs past a or b.
        t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    /// Reflects `dir` off a surface with unit normal `n`.
    static constexpr Vector2 Reflect(Vector2 dir, Vector2 n) { return dir - n * (2.f * Dot(dir, n)); }
    /// Unsigned angle between two vectors, degrees 0..180.
    static float Angle(Vector2 a, Vector2 b) {
        // One root of the product of the squared lengths equals the product of both lengths and
        // saves a second root.
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // A zero vector has no direction, so the angle is reported as 0 instead of dividing by
        // zero.
        if (d < 1e-15f) return 0.f;
        // Rounding can push the cosine of parallel vectors just past 1, where acos would return
        // NaN.
        float c = std::clamp(Dot(a, b) / d, -1.f, 1.f);
        // acos answers in radians; the factor is 180 / pi.
        return std::acos(c) * 57.29578f;
    }
    /// Signed angle from a to b, degrees -180..180, counter-clockwise positive.
    static float SignedAngle(Vector2 a, Vector2 b) {
        // The sign comes from the 2D cross product. From right (1, 0) to up (0, 1) it is 1 * 1 - 0
        // * 0 = 1, giving +90. A cross product of zero counts as positive, so exactly opposite
        // vectors give +180.
        float s = (a.x * b.y - a.y * b.x) < 0.f ? -1.f : 1.f;
        return Angle(a, b) * s;
    }
};
// Lets the scalar stand on the left as well, as in 2.f * v.
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0.f, y = 0.f, z = 0.f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.f) {}  // NOLINT: implicit like the engine's 2D math

    static constexpr Vector3 zero() { return {0.f, 0.f, 0.f}; }
    static constexpr Vector3 one() { return {1.f, 1.f, 1.f}; }

    constexpr operator Vector2() const { return {x, y}; }  // NOLINT: drops z on purpose
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // Same clamping as Vector2::Lerp.
        t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
};

struct Vector2Int {
    int x = 0, y = 0;
    constexpr bool operator==(const Vector2Int&) const = default;
};

/// RGBA colour, components 0..1.
struct Color {
    // A default colour is opaque white, which leaves another colour unchanged when multiplied with
    // it.
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    /// From 8-bit components.
    static constexpr Color FromRGBA8(int r, int g, int b, int a = 255) {
        // Components are not clamped here: 255 maps to 1, and a larger input gives a component
        // above 1.
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    /// From "#RRGGBB" or "#RRGGBBAA" (the '#' optional); nullopt-free: white on bad input.
    static bool TryParseHtml(const char* text, Color& out);

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Tints by component, alpha included, so two half-transparent colours give an alpha of 0.25.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color x, Color y, float t) {
        t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    uint32_t ToRGBA8() const;
};

/// Axis-aligned rectangle: position is the minimum corner.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr bool Contains(Vector2 p) const {
        // The minimum edges belong to the rectangle and the maximum edges do not. With x = 0 and
        // width = 10, p.x = 0 is inside and p.x = 10 is outside, so side-by-side rectangles do not
        // both claim their shared edge. A zero width or height contains nothing.
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// Float helpers with the engine's conventions.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.f;
    static constexpr float Rad2Deg = 180.f / PI;
    // The smallest positive float, not the gap between 1 and the next float; adding it to an
    // ordinary value changes nothing.
    static constexpr float Epsilon = 1.401298e-45f;

    // NaN fails both comparisons and is returned as it came.
    static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // t beyond 0..1 extrapolates: from 0 to 10 with t = 1.5 gives 15.
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static constexpr float InverseLerp(float a, float b, float v) {
        // Equal ends would divide by zero, so they give 0. Descending ranges work too: from 20 to
        // 10, the value 15 gives -5 / -10 = 0.5.
        return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
    }
    static float MoveTowards(float cur, float target, float maxDelta) {
        // Returning the target itself avoids overshoot and lets repeated calls land on it exactly:
        // from 9.5 towards 10 with a step of 1 gives 10. A negative maxDelta never passes this
        // test and moves away from the target.
        if (std::fabs(target - cur) <= maxDelta) return target;
        return cur + (target > cur ? maxDelta : -maxDelta);
    }
    /// Rounds halves to even, like the engine's float rounding (2.5 -> 2, 3.5 -> 4).
    static float Round(float v) { return std::nearbyint(v); }
    // Halves go to the even neighbour here too, so 2.5 gives 2 and not 3.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    // floor comes before the cast because a cast alone cuts towards zero: -0.5 must give -1, not
    // 0.
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    static float Abs(float v) { return std::fabs(v); }
    // Zero counts as positive; the result is never 0.
    static float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
    /// True when a and b differ by less than a tiny relative tolerance.
    static bool Approximately(float a, float b) {
        // The comparison is strict, so without the Epsilon term two zeros would not count as
        // equal.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
    }
    static float Repeat(float t, float length) {
        // floor, unlike truncation, also wraps negative input: Repeat(-90, 360) is -90 + 360 =
        // 270. The clamp removes any small overshoot left by rounding.
        return Clamp(t - std::floor(t / length) * length, 0.f, length);
    }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.f);
        // Rises from 0 to length and falls back over a period of twice the length. With length 3,
        // t = 4 gives 3 - |4 - 3| = 2.
        return length - std::fabs(t - length);
    }
    /// Smallest difference between two angles in degrees, -180..180.
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.f);
        // Takes the shorter way round: from 10 to 350 the wrapped difference is 340, which becomes
        // -20. Exactly 180 stays positive.
        return d > 180.f ? d - 360.f : d;
    }
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // The curve 3t² - 2t³ is flat at both ends, so motion eases in and out. From 0 to 10, t =
        // 0.25 gives a weight of 0.15625 and a result of 1.5625.
        t = -2.f * t * t * t + 3.f * t * t;
        return to * t + from * (1.f - t);
    }
};

}  // namespace engine
