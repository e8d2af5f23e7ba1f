#pragma once
// CPU-side RGBA image. Pixels are 8-bit R, G, B, A in memory order (SDL_PIXELFORMAT_RGBA32),
// straight (not premultiplied) alpha, rows top to bottom. A renderer uploads a texture on first
// use and again whenever `version()` moves (MarkDirty after editing pixels).
//
// A deferred texture knows its size at once and reads its pixels when they are first asked for
// (a picture file decoded when it is first drawn, not when its sprite is made).

#include <cstdint>
#include <functional>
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
    /// Fills `rgba` (width * height * 4 zero bytes) with the pixels; false, after a log line,
    /// leaves it blank.
    using Decoder = std::function<bool(std::vector<uint8_t>& rgba)>;
    /// A texture of that size whose pixels `decode` fills the first time they are asked for,
    /// on the thread that asks (the main thread: the renderer, Decode()).
    static std::shared_ptr<Texture> Deferred(int width, int height, Decoder decode, std::string name = {});
    /// Reads a deferred texture's pixels now; nothing for one that has them.
    void Decode() const;
    /// The pixels are in memory (false only for a deferred texture not read yet).
    bool decoded() const { return !decode_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

    /// Reads a deferred texture's pixels first.
    std::vector<uint8_t>& pixels() {
        Decode();
        return pixels_;
    }
    const std::vector<uint8_t>& pixels() const {
        Decode();
        return pixels_;
    }
    /// Call after editing pixels() so renderers upload again.
    void MarkDirty() { ++version_; }

    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

  private:
    int width_, height_;
    std::string name_;
    uint64_t id_;
    uint32_t version_ = 1;
    // Filled by the first Decode of a deferred texture (which then drops its decoder).
    mutable std::vector<uint8_t> pixels_;
    mutable Decoder decode_;
};

}  // namespace engine
