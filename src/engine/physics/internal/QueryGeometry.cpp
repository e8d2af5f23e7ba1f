#include "engine/physics/internal/QueryGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
// Rounding slack when a contact time comes out a hair below zero for a query that starts outside.
constexpr float kTimeSlack = 1e-5f;
// Tolerance for picking the features of two touching polygons.
constexpr float kFeatureTolerance = 1e-4f;
// A circle that only touches a shape (as a ball resting against a wall does) is not inside it:
// a cast from there moving away hits nothing, one moving in hits at once.
constexpr float kTouchTolerance = 1e-4f;

float dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
Vector2 rightPerp(Vector2 e) {
    return {e.y, -e.x};
}

// The vertex after i around a piece of `count` vertices (no division in the hot loops).
int nextVertex(int i, int count) {
    return i + 1 < count ? i + 1 : 0;
}

Vector2 closestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 e = b - a;
    float ee = dot(e, e);
    float s = ee > 0.f ? std::clamp(dot(p - a, e) / ee, 0.f, 1.f) : 0.f;
    return a + e * s;
}

// Entry time of a ray (origin o, unit direction d) into a circle, or +inf.
float rayCircle(Vector2 o, Vector2 d, Vector2 c, float r) {
    Vector2 m = o - c;
    float b = dot(m, d);
    float cc = dot(m, m) - r * r;
    if (cc > 0.f && b > 0.f) return kInf;
    float disc = b * b - cc;
    if (disc < 0.f) return kInf;
    return -b - std::sqrt(disc);
}

// A circle of radius r (0: a ray) swept against a piece. Assumes the start is outside.
bool sweepCircle(const ShapeView& s, Vector2 c0, float r, Vector2 d, float maxT, SweepResult& out) {
    float best = kInf;
    if (s.circle) {
        float t = rayCircle(c0, d, s.center, s.radius + r);
        if (t < -kTimeSlack || t > maxT) return false;
        t = std::max(t, 0.f);
        Vector2 n = (c0 + d * t - s.center).normalized();
        out = {t, s.center + n * s.radius, n, false};
        return true;
    }
    for (int i = 0; i < s.count; ++i) {
        Vector2 n = s.normals[i];
        float denom = dot(n, d);
        if (denom >= 0.f) continue;
        Vector2 a = s.vertices[i], b = s.vertices[nextVertex(i, s.count)];
        float t = (dot(n, c0 - a) - r) / -denom;
        if (t < -kTimeSlack || t >= best) continue;
        t = std::max(t, 0.f);
        Vector2 p = c0 + d * t - n * r;
        Vector2 e = b - a;
        float ee = dot(e, e);
        float along = ee > 0.f ? dot(p - a, e) / ee : 0.f;
        if (along < 0.f || along > 1.f) continue;
        best = t;
        out = {t, p, n, false};
    }
    if (r > 0.f) {
        for (int i = 0; i < s.count; ++i) {
            float t = rayCircle(c0, d, s.vertices[i], r);
            if (t < -kTimeSlack || t >= best) continue;
            t = std::max(t, 0.f);
            best = t;
            out = {t, s.vertices[i], ((c0 + d * t) - s.vertices[i]).normalized(), false};
        }
    }
    return best <= maxT;
}

struct Interval {
    float lo = kInf, hi = -kInf;
};
Interval project(const Vector2* v, int count, Vector2 axis) {
    Interval in;
    for (int i = 0; i < count; ++i) {
        float p = dot(v[i], axis);
        in.lo = std::min(in.lo, p);
        in.hi = std::max(in.hi, p);
    }
    return in;
}

// Where two convex polygons touching along `normal` (pointing out of `s` towards `q`) meet:
// a vertex against a face, or the middle of two overlapping faces.
Vector2 touchPoint(const ShapeView& s, const Vector2* q, int qn, Vector2 normal) {
    Vector2 tangent{-normal.y, normal.x};
    float sTop = project(s.vertices, s.count, normal).hi;
    float qLow = project(q, qn, normal).lo;
    Interval sSpan, qSpan;
    Vector2 sPoint, qPoint;
    int sCount = 0, qCount = 0;
    for (int i = 0; i < s.count; ++i) {
        if (dot(s.vertices[i], normal) < sTop - kFeatureTolerance) continue;
        float t = dot(s.vertices[i], tangent);
        sSpan.lo = std::min(sSpan.lo, t);
        sSpan.hi = std::max(sSpan.hi, t);
        sPoint = s.vertices[i];
        ++sCount;
    }
    for (int i = 0; i < qn; ++i) {
        if (dot(q[i], normal) > qLow + kFeatureTolerance) continue;
        float t = dot(q[i], tangent);
        qSpan.lo = std::min(qSpan.lo, t);
        qSpan.hi = std::max(qSpan.hi, t);
        qPoint = q[i];
        ++qCount;
    }
    if (sCount == 1) return sPoint;
    if (qCount == 1) return qPoint + normal * (sTop - dot(qPoint, normal));
    float mid = 0.5f * (std::max(sSpan.lo, qSpan.lo) + std::min(sSpan.hi, qSpan.hi));
    return sPoint + tangent * (mid - dot(sPoint, tangent));
}

// A convex polygon swept against a polygon piece by separating axes: the contact time is the
// latest entry over all axes, provided it comes before the earliest exit.
bool sweepPolygon(const ShapeView& s, const QueryShape& q, Vector2 d, float maxT, SweepResult& out) {
    float first = -kInf, last = kInf;
    Vector2 bestNormal{};
    auto axis = [&](Vector2 n) {
        Interval si = project(s.vertices, s.count, n);
        Interval qi = project(q.vertices, q.count, n);
        float vd = dot(d, n);
        if (std::fabs(vd) < 1e-12f) return qi.hi >= si.lo && qi.lo <= si.hi;
        float enter = vd > 0.f ? (si.lo - qi.hi) / vd : (si.hi - qi.lo) / vd;
        float exit = vd > 0.f ? (si.hi - qi.lo) / vd : (si.lo - qi.hi) / vd;
        if (enter > first) {
            first = enter;
            bestNormal = vd > 0.f ? -n : n;
        }
        last = std::min(last, exit);
        return first <= last;
    };
    for (int i = 0; i < s.count; ++i)
        if (!axis(s.normals[i])) return false;
    for (int i = 0; i < q.count; ++i)
        if (!axis(q.normals[i])) return false;
    if (last < 0.f || first > maxT) return false;
    if (first <= 0.f) {
        out.t = 0.f;
        out.startedInside = true;
        ClosestPoint(s, q.center, out.point);
        return true;
    }
    Vector2 moved[QueryShape::kMaxVertices];
    for (int i = 0; i < q.count; ++i) moved[i] = q.vertices[i] + d * first;
    out = {first, touchPoint(s, moved, q.count, bestNormal), bestNormal, false};
    return true;
}
}  // namespace

ShapeView ShapeView::Circle(Vector2 center, float radius) {
    ShapeView s;
    s.circle = true;
    s.center = center;
    s.radius = radius;
    return s;
}

ShapeView ShapeView::Segment(Vector2 a, Vector2 b) {
    ShapeView s;
    s.count = 2;
    s.vertices[0] = a;
    s.vertices[1] = b;
    s.normals[0] = rightPerp(b - a).normalized();
    s.normals[1] = -s.normals[0];
    s.center = (a + b) * 0.5f;
    return s;
}

ShapeView ShapeView::Polygon(const Vector2* vertices, int count) {
    ShapeView s;
    s.count = std::min(count, kMaxVertices);
    Vector2 sum;
    for (int i = 0; i < s.count; ++i) {
        s.vertices[i] = vertices[i];
        sum += vertices[i];
    }
    for (int i = 0; i < s.count; ++i)
        s.normals[i] = rightPerp(s.vertices[nextVertex(i, s.count)] - s.vertices[i]).normalized();
    s.center = s.count > 0 ? sum / static_cast<float>(s.count) : Vector2{};
    return s;
}

float ClosestPoint(const ShapeView& s, Vector2 p, Vector2& closest) {
    if (s.circle) {
        Vector2 m = p - s.center;
        float len = m.magnitude();
        if (len <= s.radius) {
            closest = p;
            return 0.f;
        }
        closest = s.center + m * (s.radius / len);
        return len - s.radius;
    }
    if (s.count >= 3) {
        bool inside = true;
        for (int i = 0; i < s.count && inside; ++i) inside = dot(s.normals[i], p - s.vertices[i]) <= 0.f;
        if (inside) {
            closest = p;
            return 0.f;
        }
    }
    float best = kInf;
    int edges = s.count == 2 ? 1 : s.count;
    for (int i = 0; i < edges; ++i) {
        Vector2 c = closestOnSegment(p, s.vertices[i], s.vertices[nextVertex(i, s.count)]);
        float dist = Vector2::Distance(p, c);
        if (dist < best) {
            best = dist;
            closest = c;
        }
    }
    return best;
}

bool Sweep(const ShapeView& s, const QueryShape& q, Vector2 d, float maxT, SweepResult& out) {
    if (!q.polygon) {
        Vector2 closest;
        float gap = ClosestPoint(s, q.center, closest);
        bool touchingOnly = d != Vector2{} && q.radius > kTouchTolerance && gap > q.radius - kTouchTolerance;
        if (gap <= q.radius && !touchingOnly) {
            out = {0.f, closest, {}, true};
            return true;
        }
        if (d == Vector2{}) return false;
        return sweepCircle(s, q.center, q.radius, d, maxT, out);
    }
    if (!s.circle) return sweepPolygon(s, q, d, maxT, out);

    // A polygon against a circle: the circle's centre swept the other way against the polygon
    // grown by the circle's radius, then turned back into the moving frame.
    ShapeView moving = ShapeView::Polygon(q.vertices, q.count);
    Vector2 closest;
    float gap = ClosestPoint(moving, s.center, closest);
    if (gap <= s.radius && !(d != Vector2{} && gap > s.radius - kTouchTolerance)) {
        out.t = 0.f;
        out.startedInside = true;
        ClosestPoint(s, q.center, out.point);
        return true;
    }
    if (d == Vector2{}) return false;
    SweepResult reverse;
    if (!sweepCircle(moving, s.center, s.radius, -d, maxT, reverse)) return false;
    out.t = reverse.t;
    out.normal = -reverse.normal;
    out.point = s.center + out.normal * s.radius;
    out.startedInside = false;
    return true;
}

namespace {
// Outward normal of the piece for a centre on or inside its outline: the face of least depth
// (the side facing against the motion for a segment, the motion reversed at a circle's centre).
Vector2 insideNormal(const ShapeView& s, Vector2 c, Vector2 d) {
    if (s.circle) {
        Vector2 m = c - s.center;
        return m.sqrMagnitude() > 0.f ? m.normalized() : -d;
    }
    if (s.count == 2) return dot(d, s.normals[0]) < 0.f ? s.normals[0] : s.normals[1];
    int best = 0;
    float bestSep = -kInf;
    for (int i = 0; i < s.count; ++i) {
        float sep = dot(s.normals[i], c - s.vertices[i]);
        if (sep > bestSep) {
            bestSep = sep;
            best = i;
        }
    }
    return s.normals[best];
}
}  // namespace

// Whether the circle is clearly apart from the piece, by one plane or the centre distance: the
// common case, answered without the closest point.
bool clearlyApart(const ShapeView& s, Vector2 c, float r) {
    const float reach = r + kFlightContactSlack;
    if (s.circle) return (c - s.center).sqrMagnitude() > (s.radius + reach) * (s.radius + reach);
    if (s.count == 2) return std::fabs(dot(s.normals[0], c - s.vertices[0])) > reach;
    for (int i = 0; i < s.count; ++i)
        if (dot(s.normals[i], c - s.vertices[i]) > reach) return true;
    return false;
}

bool SweepBall(const ShapeView& s, Vector2 c0, float r, Vector2 d, float maxT, SweepResult& out) {
    if (clearlyApart(s, c0, r)) return sweepCircle(s, c0, r, d, maxT, out);
    Vector2 closest;
    float gap = ClosestPoint(s, c0, closest);
    if (gap <= r + kFlightContactSlack) {
        // Touching or overlapping already: a hit only for a circle moving in.
        Vector2 n = gap > kFlightContactSlack ? (c0 - closest) / gap : insideNormal(s, c0, d);
        if (dot(d, n) >= 0.f) return false;
        out = {0.f, gap > kFlightContactSlack ? closest : c0 - n * r, n, gap < r - kFlightContactSlack};
        return true;
    }
    return sweepCircle(s, c0, r, d, maxT, out);
}

bool BallTouches(const ShapeView& s, Vector2 c, float r) {
    if (clearlyApart(s, c, r)) return false;
    Vector2 closest;
    return ClosestPoint(s, c, closest) <= r + kFlightContactSlack;
}

bool Overlaps(const ShapeView& s, const QueryShape& q) {
    SweepResult r;
    return Sweep(s, q, {}, 0.f, r) && r.startedInside;
}

}  // namespace engine::detail
