/*
 * Records draw calls as commands that point by offset into shared vertex and index arrays, and
 * tells whether a frame repeats the one before. A frame runs from Begin, through the draw calls,
 * to Commit, which compares it with the previous frame and moves the version if they differ.
 * ReplayInto then sends the commands to another context. A recorder can itself be a command in
 * another one, standing there by key and version instead of by its contents.
 */
#include "engine/render/FrameRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
bool sameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](const Vertex& x, const Vertex& y) {
        return x.position == y.position && x.uv == y.uv && x.color == y.color;
    });
}
}  // namespace

void FrameRecorder::Begin(Vector2Int size) {
    // The finished frame becomes the previous one, and the older one's vectors are emptied and
    // refilled, so their memory is reused.
    std::swap(previous_, current_);
    current_.size = size;
    current_.commands.clear();
    current_.vertices.clear();
    current_.indices.clear();
}

bool FrameRecorder::Command::SameAs(const Command& o) const {
    // The texture and layer pointers are left out on purpose: those of the previous frame may no
    // longer be valid, while ids and versions can still be compared.
    return kind == o.kind && textureId == o.textureId && textureVersion == o.textureVersion &&
           firstVertex == o.firstVertex && vertexCount == o.vertexCount && firstIndex == o.firstIndex &&
           indexCount == o.indexCount && rect == o.rect && color == o.color;
}

bool FrameRecorder::SameAsPrevious() const {
    const Frame& a = current_;
    const Frame& b = previous_;
    // The size and command count are checked first, so most of the work is skipped when they
    // differ.
    if (!(a.size == b.size) || a.commands.size() != b.commands.size() || a.indices != b.indices) return false;
    for (size_t i = 0; i < a.commands.size(); ++i)
        if (!a.commands[i].SameAs(b.commands[i])) return false;
    return sameVertices(a.vertices, b.vertices);
}

void FrameRecorder::DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount,
                                 const int* indices, int indexCount) {
    if (!vertices || vertexCount <= 0) return;
    Command c;
    c.texture = texture;
    c.textureId = texture ? texture->id() : 0;
    c.textureVersion = texture ? texture->version() : 0;
    // An offset, not a pointer, since the vector may move its storage as it grows.
    c.firstVertex = static_cast<int>(current_.vertices.size());
    c.vertexCount = vertexCount;
    current_.vertices.insert(current_.vertices.end(), vertices, vertices + vertexCount);
    if (indices) {
        c.firstIndex = static_cast<int>(current_.indices.size());
        // A negative count becomes 0, because -1 is kept for calls without an index list. The
        // indices are stored unchanged: they count from this call's first vertex, which is where
        // the replay starts them.
        c.indexCount = std::max(indexCount, 0);
        current_.indices.insert(current_.indices.end(), indices, indices + c.indexCount);
    }
    current_.commands.push_back(c);
}

void FrameRecorder::PushClip(RectInt rect) {
    Command c;
    c.kind = Kind::PushClip;
    c.rect = rect;
    current_.commands.push_back(c);
}

void FrameRecorder::PopClip() {
    Command c;
    c.kind = Kind::PopClip;
    current_.commands.push_back(c);
}

void FrameRecorder::Clear(RectInt rect, Color color) {
    Command c;
    c.kind = Kind::Clear;
    c.rect = rect;
    c.color = color;
    current_.commands.push_back(c);
}

RectInt FrameRecorder::extent() const {
    // Starts inside out, so the first point sets all four sides.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vertex& v : current_.vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    for (const Command& c : current_.commands) {
        // Geometry is already covered by the vertices above, and clips draw nothing. Clips do not
        // shrink the box either.
        if (c.kind != Kind::Clear && c.kind != Kind::Layer) continue;
        x0 = std::min(x0, static_cast<float>(c.rect.x));
        y0 = std::min(y0, static_cast<float>(c.rect.y));
        x1 = std::max(x1, static_cast<float>(c.rect.x + c.rect.width));
        y1 = std::max(y1, static_cast<float>(c.rect.y + c.rect.height));
    }
    if (x1 < x0 || y1 < y0) return {};
    // To whole pixels as a software target draws them.
    const int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
    // The size is the difference of the rounded corners, not the rounded size: 2.4 to 5.6 gives 2
    // to 6, width 4, where rounding 3.2 would give 3.
    return {ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0};
}

uint64_t FrameRecorder::Commit() {
    // The test for 0 makes the first frame version 1 even when it is empty and so equals the empty
    // previous frame.
    if (version_ == 0 || !SameAsPrevious()) ++version_;
    return version_;
}

void FrameRecorder::DrawLayer(uint64_t key, const FrameRecorder& layer, RectInt bounds) {
    Command c;
    c.kind = Kind::Layer;
    c.layer = &layer;
    c.textureId = key;
    // Read at this moment, so the layer must be committed before it is drawn here; a later Commit
    // would go unnoticed by this command.
    c.textureVersion = layer.version();
    c.rect = bounds;
    current_.commands.push_back(c);
}

// For contexts without their own layer handling: the layer's calls are simply replayed, and the
// key and bounds are not needed.
void RenderContext::DrawLayer(uint64_t, const FrameRecorder& layer, RectInt) {
    layer.ReplayInto(*this);
}

void FrameRecorder::ReplayInto(RenderContext& target) const {
    for (const Command& c : current_.commands) {
        switch (c.kind) {
            case Kind::Geometry:
                target.DrawGeometry(c.texture, current_.vertices.data() + c.firstVertex, c.vertexCount,
                                    c.indexCount < 0 ? nullptr : current_.indices.data() + c.firstIndex,
                                    std::max(c.indexCount, 0));
                break;
            case Kind::PushClip:
                target.PushClip(c.rect);
                break;
            case Kind::PopClip:
                target.PopClip();
                break;
            case Kind::Clear:
                target.Clear(c.rect, c.color);
                break;
            case Kind::Layer:
                // The target decides what to do with the layer: another recorder keeps it as one
                // command, while the default above expands it, nested layers included.
                target.DrawLayer(c.textureId, *c.layer, c.rect);
                break;
        }
    }
}

}  // namespace engine
