#pragma once
// RenderContext over an SDL_Renderer: the window's, or a software one drawing into a surface
// (SoftwareRenderTarget). Textures are uploaded on first use and again when their version
// moves; uploads unused for `kEvictAfterFrames` frames are freed. Blending is straight alpha.
// Textures are kept as ARGB8888, the format of the targets, so SDL's software blits need no
// conversion. Axis-aligned rectangles of one colour are fills or copies, never triangles: over
// texels of one colour a fill, else a copy, without blending when the texels and the colour are
// opaque.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderContext.h"

struct SDL_Color;
struct SDL_Rect;
struct SDL_FRect;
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
    /// Draws the layer into a picture of its own when its version moves and copies that; a layer
    /// with anything translucent in it is drawn as given instead.
    void DrawLayer(uint64_t key, const FrameRecorder& layer, RectInt bounds) override;

    /// Starts a frame: empties the clip stack and frees uploads unused for a while.
    void BeginFrame();
    SDL_Renderer* renderer() const { return renderer_; }
    int cachedTextureCount() const { return static_cast<int>(textures_.size()); }
    /// Texture uploads since creation (first uploads and re-uploads).
    uint64_t uploadCount() const { return uploads_; }

    /// How the quads drawn since creation went out: fills, plain copies, geometry batches.
    struct DrawStats {
        uint64_t fills = 0, copies = 0, geometry = 0;
        uint64_t layerDraws = 0;   // layers drawn into their pictures
        uint64_t layerCopies = 0;  // layers drawn as copies of their pictures
        uint64_t bakedCopies = 0;  // copies of pictures kept scaled and tinted
    };
    const DrawStats& drawStats() const { return stats_; }

  private:
    /// What the texels of one rectangle of a texture are.
    struct Texels {
        bool opaque = true;                // every alpha 255
        bool uniform = true;               // all one colour, `colour`
        uint8_t colour[4] = {0, 0, 0, 0};  // RGBA
    };
    static constexpr size_t kTexelCacheSize = 256;  // rectangles remembered per texture
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
        // Texel rectangles (x, y, w, h packed in 16 bits each) already looked at.
        std::unordered_map<uint64_t, Texels> texels;
    };
    SDL_Texture* textureFor(const Texture& texture);
    Uploaded* uploaded(const Texture& texture);
    const Texels& texelsOf(const Texture& texture, Uploaded& up, RectInt rect);
    /// Draws triangles [first, first + count) of the index list as given.
    void drawTriangles(SDL_Texture* tex, const int* indices, int first, int count, int vertexCount);
    /// Draws the quad of the six indices at `q` as a fill (flat colour, or one texel colour under
    /// it) or a copy (without blending when the texels and the colour are opaque) when it is an
    /// axis-aligned rectangle of one colour; false to leave it to the geometry path. SDL's own
    /// search for such rectangles in geometry misses them unless the second triangle holds the
    /// top-left and bottom-right corners, and rasterises the rest texel by texel.
    bool drawRect(const Texture* texture, Uploaded* up, int vertexCount, const int* q);
    /// The copy of drawRect for a rectangle of whole texels that grow with the position (no flip).
    bool copyQuad(const Texture& texture, Uploaded& up, const SDL_Vertex& a, const SDL_Vertex& b,
                  const SDL_Vertex& c, const SDL_Vertex& d, bool verticalFirst, const SDL_FRect& dst);
    /// The picture of a layer, from the version it was drawn from.
    struct Layer {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t version = 0;
        RectInt bounds;
        bool opaque = false;
        uint64_t lastUsed = 0;
    };
    void drawLayerPicture(Layer& cached, const FrameRecorder& layer, RectInt bounds);
    /// A layer pixel's alpha at or above this came from blending over an opaque one.
    static constexpr uint32_t kOpaqueEnough = 252;

    /// A texel rectangle of a texture kept at the size it is drawn and in the colour it is drawn
    /// in, so the copy neither scales nor tints (both cost SDL's software blits dearly, scaling
    /// two temporary surfaces a copy). Made on the second frame that asks for it.
    struct BakeKey {
        uint64_t texture = 0;
        uint32_t version = 0;
        int x = 0, y = 0, w = 0, h = 0;  // texels
        int width = 0, height = 0;       // drawn pixels
        uint32_t colour = 0;             // RGBA
        bool operator==(const BakeKey&) const = default;
    };
    struct BakeKeyHash {
        size_t operator()(const BakeKey& k) const;
    };
    struct Baked {
        SDL_Texture* texture = nullptr;
        uint64_t firstSeen = 0, lastUsed = 0;
    };
    static constexpr int kBakedEvictAfterFrames = 60;
    static constexpr size_t kBakedPixelLimit = 8u << 20;  // 32 MB of pictures at most
    const Baked* bakedFor(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst,
                          const SDL_Color& col);
    bool bake(const Texture& texture, const SDL_Rect& src, const SDL_Color& col, Baked& b, int width,
              int height);
    /// Fills without blending when `color` is opaque, blended otherwise.
    void fillRect(const SDL_FRect& rect, const SDL_Color& color);
    void applyClip();

    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Uploaded> textures_;
    std::unordered_map<uint64_t, Layer> layers_;
    std::unordered_map<BakeKey, Baked, BakeKeyHash> baked_;
    size_t bakedPixels_ = 0;
    /// Target pixels of the layer picture being drawn (its top-left); zero otherwise.
    Vector2Int origin_{};
    std::vector<RectInt> clips_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<uint8_t> converted_;
    uint64_t frame_ = 0;
    uint64_t uploads_ = 0;
    DrawStats stats_;
    bool snapToPixels_ = false;
};

}  // namespace engine
