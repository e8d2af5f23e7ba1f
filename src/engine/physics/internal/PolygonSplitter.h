#pragma once
// Engine-internal: turns a polygon outline into convex pieces Box2D accepts (at most 8 vertices
// each, counter-clockwise, no slivers). Concave outlines are ear-clipped and the triangles merged
// back into as few convex pieces as possible.

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine::detail {

class PolygonSplitter {
  public:
    enum class Result { Ok, Degenerate, SelfCrossing };

    /// Splits `outline` (either winding, closing point optional) into `pieces`. Degenerate outlines
    /// (fewer than three distinct points, no area) give no pieces; an outline that crosses itself
    /// is replaced by its convex hull and reported as SelfCrossing.
    static Result Split(std::span<const Vector2> outline, std::vector<std::vector<Vector2>>& pieces);

    /// Whether Box2D can build a polygon from these points without falling back to a dummy box:
    /// at least three points farther apart than its weld distance, and a real area.
    static bool IsBuildable(std::span<const Vector2> convex);
};

}  // namespace engine::detail
