#include "engine/render/SdlRenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
Uint8 toByte(float v) {
    return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.f));
}

RectInt intersect(RectInt a, RectInt b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

SdlRenderContext::SdlRenderContext(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) snapToPixels_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderContext::~SdlRenderContext() {
    for (auto& [id, up] : textures_)
        if (up.texture) SDL_DestroyTexture(up.texture);
}

Vector2Int SdlRenderContext::size() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

void SdlRenderContext::BeginFrame() {
    ++frame_;
    clips_.clear();
    applyClip();
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > static_cast<uint64_t>(kEvictAfterFrames)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SdlRenderContext::textureFor(const Texture& texture) {
    Uploaded& up = textures_[texture.id()];
    up.lastUsed = frame_;
    if (up.texture && up.version == texture.version()) return up.texture;
    if (up.texture && (up.width != texture.width() || up.height != texture.height())) {
        SDL_DestroyTexture(up.texture);
        up.texture = nullptr;
    }
    bool fresh = !up.texture;
    if (fresh) {
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture.width(), texture.height());
        if (!up.texture) {
            // Remember the failed version so the error is reported once, not every frame.
            if (up.version != texture.version())
                Log::Error("SdlRenderContext - texture {0} ({1}x{2}) could not be created: {3}",
                           texture.name(), texture.width(), texture.height(), SDL_GetError());
            up.version = texture.version();
            return nullptr;
        }
        up.width = texture.width();
        up.height = texture.height();
        SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureScaleMode(up.texture,
                            texture.filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_UpdateTexture(up.texture, nullptr, texture.pixels().data(), texture.width() * 4);
    up.version = texture.version();
    ++uploads_;
    return up.texture;
}

namespace {
// An opaque flat axis-aligned rectangle (a quad of four corners, clockwise from top-left, one
// colour): a plain fill does it without blending any pixel.
bool opaqueFlatRect(const Vertex* v, int vertexCount, const int* indices, int indexCount, SDL_FRect& out) {
    if (vertexCount != 4 || !indices || indexCount != 6) return false;
    const Color& c = v[0].color;
    for (int i = 0; i < 4; ++i)
        if (!(v[i].color == c)) return false;
    if (c.a < 1.f) return false;
    bool rect = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x;
    if (!rect) return false;
    float x0 = std::min(v[0].position.x, v[2].position.x), x1 = std::max(v[0].position.x, v[2].position.x);
    float y0 = std::min(v[0].position.y, v[2].position.y), y1 = std::max(v[0].position.y, v[2].position.y);
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}
}  // namespace

void SdlRenderContext::DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
    if (!renderer_ || vertexCount <= 0 || !vertices) return;
    if (SDL_FRect fill; !texture && opaqueFlatRect(vertices, vertexCount, indices, indexCount, fill)) {
        if (snapToPixels_) {
            float x0 = std::round(fill.x), y0 = std::round(fill.y);
            fill = {x0, y0, std::round(fill.x + fill.w) - x0, std::round(fill.y + fill.h) - y0};
        }
        const Color& c = vertices[0].color;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, toByte(c.r), toByte(c.g), toByte(c.b), 255);
        SDL_RenderFillRectF(renderer_, &fill);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_Texture* tex = nullptr;
    if (texture) {
        tex = textureFor(*texture);
        if (!tex) return;
    }
    scratch_.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& s = scratch_[static_cast<size_t>(i)];
        // The software renderer draws rectangles from truncated positions and widths, which
        // opens one-pixel seams between neighbours (tiles, nine-slices) at x.9999: whole pixels
        // keep them closed.
        s.position = snapToPixels_ ? SDL_FPoint{std::round(v.position.x), std::round(v.position.y)}
                                   : SDL_FPoint{v.position.x, v.position.y};
        s.color = {toByte(v.color.r), toByte(v.color.g), toByte(v.color.b), toByte(v.color.a)};
        // Outside 0..1 the software renderer drops the whole batch (and SDL has no wrapping anyway).
        s.tex_coord = {Mathf::Clamp01(v.uv.x), Mathf::Clamp01(v.uv.y)};
    }
    SDL_RenderGeometry(renderer_, tex, scratch_.data(), vertexCount, indices, indices ? indexCount : 0);
}

void SdlRenderContext::PushClip(RectInt rect) {
    clips_.push_back(clips_.empty() ? rect : intersect(clips_.back(), rect));
    applyClip();
}

void SdlRenderContext::PopClip() {
    if (clips_.empty()) {
        Log::Warning("SdlRenderContext - PopClip without a matching PushClip was ignored");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderContext::applyClip() {
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const RectInt& c = clips_.back();
    SDL_Rect r{c.x, c.y, c.width, c.height};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderContext::Clear(RectInt rect, Color color) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a));
    SDL_Rect r{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

}  // namespace engine
