#pragma once
// Vertices a graphic builds in its own rect space (y up) before the canvas maps them to target
// pixels, in batches of one texture each. Engine-internal.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderContext.h"

namespace engine {

struct UIMesh {
    struct Batch {
        const Texture* texture = nullptr;
        int firstIndex = 0;
        int indexCount = 0;
    };
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<Batch> batches;
    /// Colour of vertices added without one (the graphic's colour).
    Color color = Color::white();

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    /// Starts a batch drawn with `texture` (null: flat colour). Geometry added before the first
    /// call goes to an untextured batch.
    void BeginBatch(const Texture* texture) {
        if (!batches.empty() && batches.back().indexCount == 0) {
            batches.back().texture = texture;
            return;
        }
        batches.push_back({texture, static_cast<int>(indices.size()), 0});
    }
    int AddVertex(Vector2 p, Vector2 uv) { return AddVertex(p, uv, color); }
    int AddVertex(Vector2 p, Vector2 uv, Color c) {
        vertices.push_back({p, uv, c});
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) {
        if (batches.empty()) BeginBatch(nullptr);
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
        batches.back().indexCount += 3;
    }
    /// Axis-aligned quad from the lower-left corner p0 to the upper-right p1; uv0 and uv1 are the
    /// texture coordinates at those two corners.
    void AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1) { AddQuad(p0, p1, uv0, uv1, color); }
    void AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color c) {
        int i = AddVertex(p0, uv0, c);
        AddVertex({p0.x, p1.y}, {uv0.x, uv1.y}, c);
        AddVertex(p1, uv1, c);
        AddVertex({p1.x, p0.y}, {uv1.x, uv0.y}, c);
        AddTriangle(i, i + 1, i + 2);
        AddTriangle(i, i + 2, i + 3);
    }
};

}  // namespace engine
