#include "engine/render/FrameRecorder.h"

#include <algorithm>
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
    std::swap(previous_, current_);
    current_.size = size;
    current_.commands.clear();
    current_.vertices.clear();
    current_.indices.clear();
}

bool FrameRecorder::Command::SameAs(const Command& o) const {
    return kind == o.kind && textureId == o.textureId && textureVersion == o.textureVersion &&
           firstVertex == o.firstVertex && vertexCount == o.vertexCount && firstIndex == o.firstIndex &&
           indexCount == o.indexCount && rect == o.rect && color == o.color;
}

bool FrameRecorder::SameAsPrevious() const {
    const Frame& a = current_;
    const Frame& b = previous_;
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
    c.firstVertex = static_cast<int>(current_.vertices.size());
    c.vertexCount = vertexCount;
    current_.vertices.insert(current_.vertices.end(), vertices, vertices + vertexCount);
    if (indices) {
        c.firstIndex = static_cast<int>(current_.indices.size());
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
        }
    }
}

}  // namespace engine
