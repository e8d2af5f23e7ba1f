#pragma once
// An offscreen RGBA image drawn by SDL's software renderer: screenshots, tests and benchmarks.
// Needs no display and no video initialisation.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/SdlRenderContext.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

class SoftwareRenderTarget {
  public:
    /// A width x height target; check valid() (creation fails only when SDL cannot allocate).
    SoftwareRenderTarget(int width, int height);
    ~SoftwareRenderTarget();
    SoftwareRenderTarget(const SoftwareRenderTarget&) = delete;
    SoftwareRenderTarget& operator=(const SoftwareRenderTarget&) = delete;

    bool valid() const { return context_ != nullptr; }
    Vector2Int size() const { return size_; }
    /// Null when not valid().
    SdlRenderContext* context() { return context_.get(); }

    /// Finishes queued drawing so the pixels are current. Pixel reads and SavePng call it.
    void Flush();
    /// Pixel at (x, y) from the top-left; transparent black outside the image.
    Pixel At(int x, int y);
    /// Writes a PNG (through a temporary file renamed into place). False, with a log line, on failure.
    bool SavePng(const std::string& path);
    SDL_Surface* surface() const { return surface_; }

  private:
    Vector2Int size_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderContext> context_;
};

}  // namespace engine
