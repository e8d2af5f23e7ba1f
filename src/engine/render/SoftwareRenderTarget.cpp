/*
 * Draws into a surface in memory instead of a window and lets the result be read back or saved as
 * a PNG. Surface, renderer and context are created in that order, each built on the one before,
 * and released in reverse. Reading calls Flush first, because SDL may still hold drawing commands
 * in its queue.
 */
#include "engine/render/SoftwareRenderTarget.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"

namespace engine {

SoftwareRenderTarget::SoftwareRenderTarget(int width, int height)
    : size_{width > 0 ? width : 1, height > 0 ? height : 1} {
    // ARGB8888 is the target SDL's blitters serve fastest, tinted sprites above all.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, size_.x, size_.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Also reached when the surface failed. context_ then stays null, and the later methods test
    // the pointers they use.
    if (!renderer_) {
        Log::Error("SoftwareRenderTarget - {0}x{1} software renderer could not be created: {2}", size_.x,
                   size_.y, SDL_GetError());
        return;
    }
    context_ = std::make_unique<SdlRenderContext>(renderer_);
}

SoftwareRenderTarget::~SoftwareRenderTarget() {
    context_.reset();  // frees its textures while the renderer lives
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareRenderTarget::Flush() {
    if (renderer_) SDL_RenderFlush(renderer_);
}

Pixel SoftwareRenderTarget::At(int x, int y) {
    // Outside the surface the answer is a default Pixel, not an error.
    if (!surface_ || x < 0 || y < 0 || x >= size_.x || y >= size_.y) return {};
    Flush();
    // Rows are stepped by pitch, in bytes, since SDL may pad them beyond width * 4.
    const auto* row =
        static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Pixel p;
    SDL_GetRGBA(value, surface_->format, &p.r, &p.g, &p.b, &p.a);
    return p;
}

bool SoftwareRenderTarget::SavePng(const std::string& path) {
    if (!surface_) return false;
    Flush();
    return ImageFile::SaveSurfacePng(surface_, path);
}

}  // namespace engine
