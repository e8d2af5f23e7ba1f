#pragma once
// RenderContext over an SDL_Renderer: the window's, or a software one drawing into a surface
// (SoftwareRenderTarget). Textures are uploaded on first use and again when their version
// moves; uploads unused for `kEvictAfterFrames` frames are freed. Blending is straight alpha.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderContext.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlRenderContext final : public RenderContext {
  public:
    static constexpr int kEvictAfterFrames = 600;

    /// Does not take ownership of `renderer`, which must outlive this context.
    explicit SdlRenderContext(SDL_Renderer* renderer);
    ~SdlRenderContext() override;
    SdlRenderContext(const SdlRenderContext&) = delete;
    SdlRenderContext& operator=(const SdlRenderContext&) = delete;

    Vector2Int size() const override;
    void DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void PushClip(RectInt rect) override;
    void PopClip() override;
    void Clear(RectInt rect, Color color) override;

    /// Starts a frame: empties the clip stack and frees uploads unused for a while.
    void BeginFrame();
    SDL_Renderer* renderer() const { return renderer_; }
    int cachedTextureCount() const { return static_cast<int>(textures_.size()); }
    /// Texture uploads since creation (first uploads and re-uploads).
    uint64_t uploadCount() const { return uploads_; }

  private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    SDL_Texture* textureFor(const Texture& texture);
    void applyClip();

    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Uploaded> textures_;
    std::vector<RectInt> clips_;
    std::vector<SDL_Vertex> scratch_;
    uint64_t frame_ = 0;
    uint64_t uploads_ = 0;
    bool snapToPixels_ = false;
};

}  // namespace engine
