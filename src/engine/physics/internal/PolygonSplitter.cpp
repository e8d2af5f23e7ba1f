/*
 * Turns one outline into convex, counter-clockwise vertex lists small enough for a physics
 * polygon. Split cleans the outline first, and the later steps rely on that: they expect at least
 * three points and counter-clockwise order. A convex outline is cut as a fan; a concave one
 * becomes index triangles that are merged while the result stays convex, then turned back into
 * points. When edges cross or no ear is found, the convex hull stands in for the outline. Whatever
 * the route, a piece must pass IsBuildable before it is handed out.
 */
#include "engine/physics/internal/PolygonSplitter.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/ShapeDef.h"

namespace engine::detail {

namespace {
// Box2D welds polygon points closer than half its linear slop (0.005 m).
constexpr float kWeldDistance = 0.0025f;
// Smallest area Box2D's centroid computation accepts, with a margin.
constexpr float kMinArea = 1e-6f;
// Cross products this close to zero count as a straight line. The value is an area, not a length:
// clean scales it up for widely spaced neighbours, isConvex and triangulate use it as it is.
constexpr float kCollinear = 1e-9f;

// Twice the signed area of the triangle o, a, b, positive when the path turns left at a. For
// (0,0), (1,0), (1,1) it is 1 * 1 - 0 * 1 = 1.
float cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for counter-clockwise order and 0 for an empty span. The square (0,0),
// (1,0), (1,1), (0,1) adds up 0 + 1 + 1 + 0 and returns 1.
float signedArea(std::span<const Vector2> p) {
    float area = 0.f;
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return area * 0.5f;
}

// Drops repeated and collinear points; returns the outline counter-clockwise.
std::vector<Vector2> clean(std::span<const Vector2> outline) {
    std::vector<Vector2> pts;
    for (Vector2 p : outline)
        if (pts.empty() || Vector2::Distance(pts.back(), p) > kWeldDistance) pts.push_back(p);
    while (pts.size() > 1 && Vector2::Distance(pts.front(), pts.back()) <= kWeldDistance) pts.pop_back();
    // Removing a point changes the corners of both neighbours, so passes repeat until one removes
    // nothing. An erase also slides the next point into slot i, which this pass skips and the
    // following one tests.
    bool removed = true;
    while (removed && pts.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            Vector2 prev = pts[(i + pts.size() - 1) % pts.size()], next = pts[(i + 1) % pts.size()];
            // The tolerance grows with the squared distance between the neighbours and never falls
            // below kCollinear; neighbours 10 apart allow 100 times as much.
            float scale = std::max(1.f, (next - prev).sqrMagnitude());
            if (std::fabs(cross(prev, pts[i], next)) <= kCollinear * scale) {
                pts.erase(pts.begin() + static_cast<long>(i));
                removed = true;
            }
        }
    }
    // The turn tests in isConvex and triangulate read a left turn as convex, so a clockwise
    // outline has to be reversed here.
    if (signedArea(pts) < 0.f) std::reverse(pts.begin(), pts.end());
    return pts;
}

// Expects counter-clockwise order: a right turn beyond the tolerance at any corner fails, while
// straight corners pass.
bool isConvex(std::span<const Vector2> p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < -kCollinear) return false;
    return true;
}

// Fans a convex counter-clockwise polygon into pieces of at most 8 vertices.
void fanSplit(std::span<const Vector2> p, std::vector<std::vector<Vector2>>& out) {
    constexpr size_t kMax = ShapeDef::kMaxVertices;
    if (p.size() <= kMax) {
        out.emplace_back(p.begin(), p.end());
        return;
    }
    // A piece is p[0] plus up to seven points, and the step of six makes neighbours share a
    // diagonal. Ten vertices give 0,1..7 and then 0,7,8,9. The loop condition leaves at least two
    // points for the last piece, so it is never less than a triangle.
    for (size_t start = 1; start + 1 < p.size(); start += kMax - 2) {
        std::vector<Vector2> piece{p[0]};
        for (size_t i = start; i < p.size() && piece.size() < kMax; ++i) piece.push_back(p[i]);
        out.push_back(std::move(piece));
    }
}

// Monotone chain over the points sorted by x, then y, giving a counter-clockwise hull without
// collinear points. The input must not be empty, because pts.size() - 1 would wrap around.
std::vector<Vector2> convexHull(std::vector<Vector2> pts) {
    std::sort(pts.begin(), pts.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vector2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.f) --k;
        hull[k++] = pts[i];
    }
    // The upper chain runs back from the rightmost point. The bound t keeps its pops from eating
    // into the finished lower chain.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.f) --k;
        hull[k++] = pts[i - 1];
    }
    // The upper chain ends on the starting point again, so that repeat is cut off.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// Whether two edges that share no vertex cross (ear clipping would quietly accept such outlines).
bool selfCrossing(const std::vector<Vector2>& p) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = p[i], b = p[(i + 1) % n];
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            Vector2 c = p[j], d = p[(j + 1) % n];
            // Each edge's ends must lie on opposite sides of the other edge. For (0,0), (2,2),
            // (2,0), (0,2), the first and third edges give -4, 4 and 4, -4, so they cross.
            float d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
            if (((d1 > 0.f) != (d2 > 0.f)) && ((d3 > 0.f) != (d4 > 0.f))) return true;
        }
    }
    return false;
}

// Needs a counter-clockwise triangle. Points on the border count as inside, so a vertex touching a
// candidate ear blocks it.
bool pointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return cross(a, b, p) >= 0.f && cross(b, c, p) >= 0.f && cross(c, a, p) >= 0.f;
}

// Ear clipping of a simple counter-clockwise polygon into index triangles; false when no ear is
// found (the outline crosses itself).
bool triangulate(const std::vector<Vector2>& p, std::vector<std::vector<int>>& triangles) {
    std::vector<int> ring(p.size());
    for (size_t i = 0; i < p.size(); ++i) ring[i] = static_cast<int>(i);
    while (ring.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            int ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
                ic = ring[(i + 1) % ring.size()];
            Vector2 a = p[static_cast<size_t>(ia)], b = p[static_cast<size_t>(ib)],
                    c = p[static_cast<size_t>(ic)];
            // A reflex or flat corner cannot be an ear.
            if (cross(a, b, c) <= kCollinear) continue;
            bool empty = true;
            for (int j : ring) {
                if (j == ia || j == ib || j == ic) continue;
                if (pointInTriangle(p[static_cast<size_t>(j)], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            triangles.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            // The clip changed the corners beside it, so the search starts over on the shorter
            // ring. A polygon of n vertices ends as n - 2 triangles.
            break;
        }
        // Triangles found so far stay in the output; Split ignores them and takes the hull.
        if (!clipped) return false;
    }
    triangles.push_back(ring);
    return true;
}

// Hertel-Mehlhorn: merges neighbouring pieces across a shared diagonal while the union stays
// convex and within Box2D's vertex limit.
void mergePieces(const std::vector<Vector2>& p, std::vector<std::vector<int>>& pieces) {
    auto points = [&](const std::vector<int>& idx) {
        std::vector<Vector2> v;
        for (int i : idx) v.push_back(p[static_cast<size_t>(i)]);
        return v;
    };
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t x = 0; x < pieces.size() && !merged; ++x) {
            for (size_t y = x + 1; y < pieces.size() && !merged; ++y) {
                const auto& A = pieces[x];
                const auto& B = pieces[y];
                for (size_t i = 0; i < A.size() && !merged; ++i) {
                    // Both pieces run counter-clockwise, so a shared diagonal appears as u, w in
                    // one and w, u in the other.
                    int u = A[i], w = A[(i + 1) % A.size()];
                    auto jt = std::find(B.begin(), B.end(), w);
                    if (jt == B.end()) continue;
                    size_t j = static_cast<size_t>(jt - B.begin());
                    if (B[(j + 1) % B.size()] != u) continue;
                    // A: ... u w ...  B: ... w u ...  ->  walk A from w to u, then B after u to before w.
                    std::vector<int> joined;
                    // The union has A.size() + B.size() - 2 vertices, as u and w are taken from A
                    // only. A = {0,1,2} and B = {0,2,3} share 2-0 and join to {0,1,2,3}.
                    for (size_t k = 0; k < A.size(); ++k) joined.push_back(A[(i + 1 + k) % A.size()]);
                    for (size_t k = 2; k < B.size(); ++k) joined.push_back(B[(j + k) % B.size()]);
                    if (joined.size() > static_cast<size_t>(ShapeDef::kMaxVertices) ||
                        !isConvex(points(joined)))
                        continue;
                    pieces[x] = std::move(joined);
                    pieces.erase(pieces.begin() + static_cast<long>(y));
                    // Ends all the inner loops at once, since the erase has shifted the pieces
                    // behind y; the outer loop then searches afresh.
                    merged = true;
                }
            }
        }
    }
}
}  // namespace

bool PolygonSplitter::IsBuildable(std::span<const Vector2> convex) {
    // Each point is compared with all those kept so far, not just the one before it. The area is
    // taken without sign, so either winding passes.
    std::vector<Vector2> unique;
    for (Vector2 v : convex) {
        bool near = std::any_of(unique.begin(), unique.end(),
                                [&](Vector2 u) { return Vector2::Distance(u, v) < kWeldDistance; });
        if (!near) unique.push_back(v);
    }
    return unique.size() >= 3 && std::fabs(signedArea(unique)) > kMinArea;
}

PolygonSplitter::Result PolygonSplitter::Split(std::span<const Vector2> outline,
                                               std::vector<std::vector<Vector2>>& pieces) {
    // Results are appended to `pieces`, and the last line judges by the whole vector, so callers
    // should pass it in empty.
    std::vector<Vector2> pts = clean(outline);
    if (pts.size() < 3 || std::fabs(signedArea(pts)) <= kMinArea) return Result::Degenerate;

    Result result = Result::Ok;
    std::vector<std::vector<Vector2>> raw;
    if (isConvex(pts)) {
        fanSplit(pts, raw);
    } else {
        std::vector<std::vector<int>> triangles;
        if (!selfCrossing(pts) && triangulate(pts, triangles)) {
            mergePieces(pts, triangles);
            for (const auto& idx : triangles) {
                std::vector<Vector2> piece;
                for (int i : idx) piece.push_back(pts[static_cast<size_t>(i)]);
                raw.push_back(std::move(piece));
            }
        } else {
            result = Result::SelfCrossing;
            fanSplit(convexHull(pts), raw);
        }
    }
    // Slivers left by the cutting are dropped here without changing the result, unless nothing
    // remains.
    for (auto& piece : raw)
        if (IsBuildable(piece)) pieces.push_back(std::move(piece));
    return pieces.empty() ? Result::Degenerate : result;
}

}  // namespace engine::detail
