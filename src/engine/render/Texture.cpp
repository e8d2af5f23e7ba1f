/*
 * Creates textures as RGBA bytes in memory, either filled at once or decoded later by a stored
 * function. Each constructed texture takes a new ID from a shared atomic counter, and sizes below
 * 1 become 1.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
}

Texture::Texture(int width, int height, std::string name)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      name_(std::move(name)),
      id_(g_nextTextureId.fetch_add(1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
    auto t = std::make_shared<Texture>(width, height, std::move(name));
    // A buffer of the wrong size is logged and dropped, leaving the zeroed, transparent pixels of
    // the constructor.
    if (rgba.size() == t->pixels_.size()) {
        t->pixels_ = std::move(rgba);
    } else {
        Log::Error("Texture - {0}: {1} bytes given for {2}x{3}", t->name_, rgba.size(), width, height);
    }
    return t;
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, Decoder decode, std::string name) {
    // Built at the smallest size so that no full buffer is allocated yet; the real size is set
    // afterwards.
    auto t = std::make_shared<Texture>(0, 0, std::move(name));
    t->width_ = width > 0 ? width : 1;
    t->height_ = height > 0 ? height : 1;
    t->pixels_.clear();
    t->decode_ = std::move(decode);
    return t;
}

void Texture::Decode() const {
    if (!decode_) return;
    Decoder decode = std::move(decode_);
    // Cleared before the call, so the decoder runs at most once, even if it fails.
    decode_ = nullptr;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    // A failed decode may leave half an image, so everything is reset to transparent black.
    if (!decode(pixels_)) std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
}

}  // namespace engine
