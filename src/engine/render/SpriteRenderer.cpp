/*
 * Turns a sprite into textured quads in pixel space. Draw splits the width and the height
 * separately into strips, then makes one quad for each pair of a column and a row, so simple,
 * nine-slice and tiled drawing share one path. Positions are measured from the pivot in local
 * units and pass through one matrix that joins the object's and the camera's transforms. The quads
 * gather in a mesh that is flushed once per sprite.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/internal/MeshBuilder.h"
#include "engine/render/internal/UvWrap.h"

namespace engine {

namespace {
// One strip along an axis: local world coordinates p0..p1 showing sprite pixels s0..s1,
// both measured from the start side (left, or bottom).
struct Segment {
    float p0, p1, s0, s1;
};

// Drops strips with no length, such as a border of 0, so they cost no quads.
void addSegment(std::vector<Segment>& out, float p0, float p1, float s0, float s1) {
    if (p1 - p0 > 1e-6f) out.push_back({p0, p1, s0, s1});
}

// Strips along one axis for a drawn length `length` (world) of a sprite `px` pixels long with
// borders `b0` and `b1` (pixels) at its start and end. Simple draws the sprite shifted by
// `offset` sprite lengths, wrapping round within the sprite.
void axisSegments(std::vector<Segment>& out, SpriteDrawMode mode, float origin, float length, float px,
                  float b0, float b1, float ppu, float offset = 0.f) {
    out.clear();
    if (mode == SpriteDrawMode::Simple) {
        if (offset == 0.f) {
            addSegment(out, origin, origin + length, 0.f, px);
            return;
        }
        detail::WrapPiece pieces[detail::kMaxWrapPieces];
        // Keeps only the fraction, also for negative offsets: -0.25 gives 0.75. The window from
        // start to start + 1 is then cut where it crosses the sprite's edge.
        float start = offset - std::floor(offset);
        int n = detail::SplitWrapped(start, start + 1.f, pieces);
        for (int i = 0; i < n; ++i)
            addSegment(out, origin + length * pieces[i].t0, origin + length * pieces[i].t1, px * pieces[i].u0,
                       px * pieces[i].u1);
        return;
    }
    // The start border is limited to the sprite and the end border to what is left, so the inner
    // part is never negative.
    b0 = std::clamp(b0, 0.f, px);
    b1 = std::clamp(b1, 0.f, px - b0);
    float w0 = b0 / ppu, w1 = b1 / ppu;
    // When the borders do not fit, both shrink by the same factor: two of 0.18 units in a length
    // of 0.18 become 0.09 each. They still show all their pixels, and the middle gets no room.
    if (w0 + w1 > length && w0 + w1 > 0.f) {
        float k = length / (w0 + w1);
        w0 *= k;
        w1 *= k;
    }
    float c0 = origin + w0, c1 = origin + length - w1;
    addSegment(out, origin, c0, 0.f, b0);
    float inner = px - b0 - b1;
    float tile = inner / ppu;
    // A sprite with no inner part must not reach the loop below, whose step would be zero and
    // never end.
    if (mode == SpriteDrawMode::Sliced || tile <= 1e-6f) {
        addSegment(out, c0, c1, b0, px - b1);
    } else {
        for (float p = c0; p < c1 - 1e-6f; p += tile) {
            float q = std::min(p + tile, c1);
            // The last tile shows only the share that fits: with 0.16 units left of a 0.32 tile,
            // half of the inner pixels.
            addSegment(out, p, q, b0, b0 + inner * std::min(1.f, (q - p) / tile));
        }
    }
    addSegment(out, c1, origin + length, px - b1, px);
}
}  // namespace

// Negative sizes count as zero, which makes Draw return early.
Vector2 SpriteRenderer::drawSize() const {
    if (drawMode == SpriteDrawMode::Simple) return sprite ? sprite->size() : Vector2{};
    return {std::max(0.f, size.x), std::max(0.f, size.y)};
}

// Transforms the four corners and takes their extremes, so a rotated sprite gets the upright box
// that encloses it. Without a sprite the result is an empty rect at the object's position.
Rect SpriteRenderer::bounds() const {
    if (!sprite) {
        Vector3 p = transform()->position();
        return {p.x, p.y, 0.f, 0.f};
    }
    Vector2 s = drawSize();
    float x0 = -sprite->pivot.x * s.x, y0 = -sprite->pivot.y * s.y;
    const auto& m = transform()->worldMatrix();
    Vector2 c[4] = {m.Apply({x0, y0}), m.Apply({x0 + s.x, y0}), m.Apply({x0 + s.x, y0 + s.y}),
                    m.Apply({x0, y0 + s.y})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vector2& v : c) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void SpriteRenderer::Draw(RenderContext& context, const Camera* camera) {
    if (!camera || !sprite || !sprite->texture || color.a <= 0.f || sprite->pixelsPerUnit <= 0.f) return;
    const Sprite& sp = *sprite;
    const Texture& tex = *sp.texture;
    Vector2 s = drawSize();
    if (s.x <= 0.f || s.y <= 0.f) return;

    // Kept per thread so that their memory is reused from draw to draw; both are emptied before
    // they are filled.
    static thread_local std::vector<Segment> xs, ys;
    static thread_local detail::MeshBuilder mesh;
    axisSegments(xs, drawMode, -sp.pivot.x * s.x, s.x, sp.rect.width, sp.border[0], sp.border[2],
                 sp.pixelsPerUnit, textureOffset.x);
    axisSegments(ys, drawMode, -sp.pivot.y * s.y, s.y, sp.rect.height, sp.border[1], sp.border[3],
                 sp.pixelsPerUnit, textureOffset.y);
    // The product is the number of quads, border strips included. Past the limit both axes are
    // rebuilt as Sliced, at most 3 x 3 quads. The warning appears once for the whole process, not
    // once per renderer.
    if (xs.size() * ys.size() > static_cast<size_t>(kMaxTiles)) {
        static bool reported = false;
        if (!reported)
            Log::Warning("SpriteRenderer - {0} needs more than {1} tiles; drawn sliced", name(), kMaxTiles);
        reported = true;
        axisSegments(xs, SpriteDrawMode::Sliced, -sp.pivot.x * s.x, s.x, sp.rect.width, sp.border[0],
                     sp.border[2], sp.pixelsPerUnit);
        axisSegments(ys, SpriteDrawMode::Sliced, -sp.pivot.y * s.y, s.y, sp.rect.height, sp.border[1],
                     sp.border[3], sp.pixelsPerUnit);
    }

    // Joining the matrices once takes each corner from local units to pixels in a single step.
    Transform::Affine m =
        detail::Compose(camera->WorldToPixelMatrix(context.size()), transform()->worldMatrix());
    // The pivot is the local origin, so negating a coordinate mirrors the shape through it while
    // the texture coordinates stay as they are.
    float fx = flipX ? -1.f : 1.f, fy = flipY ? -1.f : 1.f;
    float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    mesh.Clear();
    mesh.Reserve(static_cast<int>(xs.size() * ys.size()));
    for (const Segment& y : ys) {
        // Sprite pixels count up from the bottom; texture rows count down from the top.
        float vTop = (sp.rect.y + sp.rect.height - y.s1) / th;
        // For a rect with y = 10 and height 20 in a texture 100 high, a strip over the full height
        // runs from v = 0.1 at the top to 0.3 at the bottom.
        float vBottom = (sp.rect.y + sp.rect.height - y.s0) / th;
        for (const Segment& x : xs) {
            float u0 = (sp.rect.x + x.s0) / tw, u1 = (sp.rect.x + x.s1) / tw;
            // Corners go top left, top right, bottom right, bottom left, to match the u and v
            // edges passed with them.
            Vector2 corners[4] = {m.Apply({x.p0 * fx, y.p1 * fy}), m.Apply({x.p1 * fx, y.p1 * fy}),
                                  m.Apply({x.p1 * fx, y.p0 * fy}), m.Apply({x.p0 * fx, y.p0 * fy})};
            mesh.AddQuad(corners, u0, vTop, u1, vBottom, color);
        }
    }
    mesh.Flush(context, &tex);
}

}  // namespace engine
