#pragma once
// Signed distances in pixels (negative inside) for the shapes the generators draw, and the
// helpers that turn a distance into anti-aliased coverage. Points are pixel positions with y
// growing downwards, as in the images.

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

struct Vec2 {
    float x = 0.f, y = 0.f;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    float Dot(Vec2 o) const { return x * o.x + y * o.y; }
    float Length() const { return std::sqrt(x * x + y * y); }
    /// Rotated by `radians` (clockwise on screen, since y grows downwards).
    Vec2 Rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
};

namespace sdf {

constexpr float kPi = 3.14159265358979f;

inline float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
inline float SmoothStep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}
/// Coverage of a pixel by the inside of a distance field, with a one-pixel soft edge.
inline float Coverage(float d) {
    return Clamp01(0.5f - d);
}
/// A soft falloff outside the shape: 1 at the edge, 0 at `width` pixels away.
inline float Glow(float d, float width) {
    return 1.f - SmoothStep(0.f, width, d);
}

inline float Circle(Vec2 p, Vec2 c, float r) {
    return (p - c).Length() - r;
}
inline float Ellipse(Vec2 p, Vec2 c, float rx, float ry) {
    // Scaled circle: close enough to a true distance for the gentle ellipses drawn here.
    Vec2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    return (q.Length() - 1.f) * std::min(rx, ry);
}
/// A box of half-size `h` around `c` with corners rounded by `r`.
inline float RoundBox(Vec2 p, Vec2 c, Vec2 h, float r) {
    float qx = std::abs(p.x - c.x) - h.x + r, qy = std::abs(p.y - c.y) - h.y + r;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}
/// Unsigned distance to the segment a-b (a capsule when `r` is subtracted).
inline float Segment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float t = Clamp01(pa.Dot(ba) / std::max(1e-6f, ba.Dot(ba)));
    return (pa - ba * t).Length();
}
/// Exact signed distance to a simple polygon (either winding).
inline float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = (p - v[0]).Dot(p - v[0]);
    float s = 1.f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * Clamp01(w.Dot(e) / e.Dot(e));
        d = std::min(d, b.Dot(b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
/// The points of an n-pointed star (first point straight up from the centre, then rotated).
inline std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int n, float rotation = 0.f) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 2 * n; ++i) {
        float a = rotation + kPi * i / n;
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(c + Vec2{std::sin(a) * r, -std::cos(a) * r});
    }
    return pts;
}
/// The points of a regular n-gon (first corner straight up, then rotated).
inline std::vector<Vec2> RegularPoints(Vec2 c, float r, int n, float rotation = 0.f) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        float a = rotation + 2.f * kPi * i / n;
        pts.push_back(c + Vec2{std::sin(a) * r, -std::cos(a) * r});
    }
    return pts;
}
/// A simple polygon with every edge moved inwards by `r` (mitred corners), so that the result
/// rounded by `r` keeps the original outline with rounded corners.
inline std::vector<Vec2> Inset(const std::vector<Vec2>& v, float r) {
    float area = 0.f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) area += v[j].x * v[i].y - v[i].x * v[j].y;
    float side = area > 0.f ? 1.f : -1.f;  // which normal points inwards for this winding
    size_t n = v.size();
    std::vector<Vec2> out;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = v[(i + n - 1) % n], b = v[i], c = v[(i + 1) % n];
        Vec2 e1 = b - a, e2 = c - b;
        Vec2 n1 = Vec2{-e1.y, e1.x} * (side / e1.Length()), n2 = Vec2{-e2.y, e2.x} * (side / e2.Length());
        Vec2 m = n1 + n2;
        float k = r / std::max(1e-4f, 1.f + n1.Dot(n2));  // miter: b + (n1 + n2) * r / (1 + cos)
        out.push_back(b + m * k);
    }
    return out;
}

inline float Union(float a, float b) {
    return std::min(a, b);
}
inline float Intersect(float a, float b) {
    return std::max(a, b);
}
inline float Subtract(float a, float b) {
    return std::max(a, -b);
}
/// Blends two shapes with a fillet of radius k.
inline float SmoothUnion(float a, float b, float k) {
    float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1.f - h);
}

}  // namespace sdf
}  // namespace content
