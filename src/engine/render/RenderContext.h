#pragma once
// What a drawable draws into: textured triangles in target pixels (origin top-left, y down),
// with a stack of clip rectangles. The SDL backend implements it over an SDL_Renderer (the
// window's, or a software one for screenshots); tests may implement it to record calls.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class FrameRecorder;

struct Vertex {
    Vector2 position;  // target pixels, top-left origin
    Vector2 uv;        // 0..1 across the texture, top-left origin
    Color color;       // multiplies the texel
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;  // top-left origin
    bool operator==(const RectInt&) const = default;
};

class RenderContext {
  public:
    virtual ~RenderContext() = default;
    /// Target size in pixels.
    virtual Vector2Int size() const = 0;
    /// Draws an indexed triangle list; a null texture draws flat colour.
    virtual void DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) = 0;
    /// Intersects with the current clip; Pop restores it.
    virtual void PushClip(RectInt rect) = 0;
    virtual void PopClip() = 0;
    /// Replaces the pixels of `rect` (within the current clip) with `color`, without blending.
    /// The default draws a flat quad, which blends when `color` is not opaque.
    virtual void Clear(RectInt rect, Color color) {
        float x0 = static_cast<float>(rect.x), y0 = static_cast<float>(rect.y);
        float x1 = x0 + static_cast<float>(rect.width), y1 = y0 + static_cast<float>(rect.height);
        const Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        DrawQuad(nullptr, corners, {0.f, 0.f, 1.f, 1.f}, color);
    }

    /// Draws `layer`, the calls its owner recorded this frame, within `bounds` (target pixels;
    /// nothing of it lies outside). `key` names the layer from frame to frame. A context that
    /// can keep pictures draws a layer that comes out opaque once into one and copies that while
    /// `layer.version()` stays (the stage screen's chrome); the default draws the calls as given.
    virtual void DrawLayer(uint64_t key, const FrameRecorder& layer, RectInt bounds);

    /// A textured quad from four corners (clockwise from top-left) and a uv rectangle.
    void DrawQuad(const Texture* texture, const Vector2 corners[4], Rect uv, Color color) {
        Vertex v[4] = {{corners[0], {uv.x, uv.y}, color},
                       {corners[1], {uv.x + uv.width, uv.y}, color},
                       {corners[2], {uv.x + uv.width, uv.y + uv.height}, color},
                       {corners[3], {uv.x, uv.y + uv.height}, color}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        DrawGeometry(texture, v, 4, idx, 6);
    }
};

}  // namespace engine
