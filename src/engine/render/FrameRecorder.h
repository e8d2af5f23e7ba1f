#pragma once
// A RenderContext that keeps a frame's draw calls instead of drawing them, so that a frame which
// draws exactly what the previous one drew need not be drawn again: the window keeps showing the
// last picture. Textures are told apart by id and version, never by address, so the previous
// frame's record holds no pointer that is read after its texture is gone.

#include <cstdint>
#include <vector>

#include "engine/render/RenderContext.h"

namespace engine {

class FrameRecorder final : public RenderContext {
  public:
    /// Starts a frame of `size` pixels; the frame recorded before is kept for SameAsPrevious.
    void Begin(Vector2Int size);
    /// Whether this frame's calls are those of the previous frame, in the same order.
    bool SameAsPrevious() const;
    /// Ends the frame: the version moves when its calls differ from the previous frame's (the
    /// first frame is version 1). Returns the version.
    uint64_t Commit();
    uint64_t version() const { return version_; }
    /// The box, in target pixels rounded to whole ones, of everything this frame drew (empty
    /// when nothing).
    RectInt extent() const;
    /// Draws this frame's calls into `target`. The textures must still live (call it in the
    /// frame that recorded them), and so must the recorders of the layers drawn.
    void ReplayInto(RenderContext& target) const;

    Vector2Int size() const override { return current_.size; }
    void DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void PushClip(RectInt rect) override;
    void PopClip() override;
    void Clear(RectInt rect, Color color) override;
    /// Kept as the layer's key, version and bounds (so a layer whose version stays is the same
    /// call), with the layer's recorder for the replay.
    void DrawLayer(uint64_t key, const FrameRecorder& layer, RectInt bounds) override;

  private:
    enum class Kind : uint8_t { Geometry, PushClip, PopClip, Clear, Layer };
    struct Command {
        Kind kind = Kind::Geometry;
        const Texture* texture = nullptr;      // for the replay only
        const FrameRecorder* layer = nullptr;  // for the replay only
        uint64_t textureId = 0;                // 0: flat colour; a layer's key
        uint64_t textureVersion = 0;           // a layer's version
        int firstVertex = 0, vertexCount = 0;
        int firstIndex = 0, indexCount = -1;  // -1: no index list
        RectInt rect;
        Color color;
        bool SameAs(const Command& o) const;
    };
    struct Frame {
        Vector2Int size;
        std::vector<Command> commands;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    Frame current_, previous_;
    uint64_t version_ = 0;
};

}  // namespace engine
