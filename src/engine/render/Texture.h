#pragma once
// CPU-side RGBA image. Pixels are 8-bit R, G, B, A in memory order (SDL_PIXELFORMAT_RGBA32),
// straight (not premultiplied) alpha, rows top to bottom. A renderer uploads a texture on first
// use and again whenever `version()` moves (MarkDirty after editing pixels).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };
/// What texture coordinates outside 0..1 show (drawables that scroll textures honour it).
enum class TextureWrapMode { Clamp, Repeat };

class Texture {
  public:
    Texture(int width, int height, std::string name = {});
    /// Takes `rgba` (width * height * 4 bytes); a size mismatch yields a blank texture.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Call after editing pixels() so renderers upload again.
    void MarkDirty() { ++version_; }

    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

  private:
    int width_, height_;
    std::string name_;
    uint64_t id_;
    uint32_t version_ = 1;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
