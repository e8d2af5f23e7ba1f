/*
 * Keeps the outlines as lists of local points and turns them into convex polygon shapes on demand.
 * The setters only replace stored points and call MarkShapeChanged; the splitting is left to
 * BuildShapes, which first maps the points into the body's frame. Paths are handled one by one
 * there, so an empty or degenerate one does not stop the rest.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/internal/PolygonSplitter.h"

namespace engine {

namespace {
// Handed out by reference when a path is missing, so it has to outlive the call; a local would
// dangle.
const std::vector<Vector2> kNoPath;
}

const std::vector<Vector2>& PolygonCollider2D::points() const {
    return paths_.empty() ? kNoPath : paths_.front();
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    paths_.clear();
    paths_.push_back(std::move(points));
    MarkShapeChanged();
}

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) return kNoPath;
    return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) {
        Log::Error("PolygonCollider2D - path index {0} on '{1}' is negative", index, name());
        return;
    }
    // With one path stored, index 3 grows the list to four and leaves 1 and 2 empty. Growing can
    // move the lists, so references from GetPath or points() must not be held across this call.
    if (index >= pathCount()) paths_.resize(static_cast<size_t>(index) + 1);
    paths_[static_cast<size_t>(index)] = std::move(points);
    MarkShapeChanged();
}

void PolygonCollider2D::BuildShapes(const detail::BodyAffine& toBody,
                                    std::vector<detail::ShapeDef>& out) const {
    std::vector<Vector2> placed;
    std::vector<std::vector<Vector2>> pieces;
    for (size_t p = 0; p < paths_.size(); ++p) {
        if (paths_[p].empty()) continue;
        placed.clear();
        // The offset is added before the mapping, so it goes through the same transform as the
        // points.
        for (Vector2 v : paths_[p]) placed.push_back(toBody.Apply(v + offset()));
        pieces.clear();
        auto result = detail::PolygonSplitter::Split(placed, pieces);
        if (result == detail::PolygonSplitter::Result::Degenerate) {
            Log::Warning("PolygonCollider2D - path {0} of '{1}' has no area; it is left out", p, name());
            continue;
        }
        if (result == detail::PolygonSplitter::Result::SelfCrossing)
            Log::Warning("PolygonCollider2D - path {0} of '{1}' crosses itself; its convex hull is used", p,
                         name());
        for (const auto& piece : pieces) {
            detail::ShapeDef s;
            s.kind = detail::ShapeDef::Kind::Polygon;
            s.count = static_cast<int>(std::min(piece.size(), s.vertices.size()));
            std::copy_n(piece.begin(), s.count, s.vertices.begin());
            out.push_back(s);
        }
    }
}

}  // namespace engine
