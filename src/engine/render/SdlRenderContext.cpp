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

SdlRenderContext::Uploaded* SdlRenderContext::uploaded(const Texture& texture) {
    auto it = textures_.find(texture.id());
    return it == textures_.end() ? nullptr : &it->second;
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
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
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
    const int pitch = texture.width() * 4;
    converted_.resize(texture.pixels().size());
    if (SDL_ConvertPixels(texture.width(), texture.height(), SDL_PIXELFORMAT_RGBA32, texture.pixels().data(),
                          pitch, SDL_PIXELFORMAT_ARGB8888, converted_.data(), pitch) == 0)
        SDL_UpdateTexture(up.texture, nullptr, converted_.data(), pitch);
    up.opaqueRects.clear();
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
    Uploaded* up = texture && indices ? uploaded(*texture) : nullptr;
    if (!up) {
        SDL_RenderGeometry(renderer_, tex, scratch_.data(), vertexCount, indices, indices ? indexCount : 0);
        return;
    }
    // Quads of opaque texels go out as plain copies; the rest, in order, as geometry.
    int pending = 0;  // first index not drawn yet
    for (int k = 0; k + 6 <= indexCount; k += 6) {
        if (!copyOpaqueQuad(*texture, *up, vertexCount, indices + k)) continue;
        drawTriangles(tex, indices, pending, k - pending, vertexCount);
        pending = k + 6;
    }
    drawTriangles(tex, indices, pending, indexCount - pending, vertexCount);
}

void SdlRenderContext::drawTriangles(SDL_Texture* tex, const int* indices, int first, int count,
                                     int vertexCount) {
    if (count > 0) SDL_RenderGeometry(renderer_, tex, scratch_.data(), vertexCount, indices + first, count);
}

bool SdlRenderContext::copyOpaqueQuad(const Texture& texture, Uploaded& up, int vertexCount, const int* q) {
    // Two triangles (a, b, c) and (a, c, d) over the four corners of a rectangle.
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const int ids[4] = {q[0], q[1], q[2], q[5]};
    for (int id : ids)
        if (id < 0 || id >= vertexCount) return false;
    const SDL_Vertex& a = scratch_[static_cast<size_t>(ids[0])];
    const SDL_Vertex& b = scratch_[static_cast<size_t>(ids[1])];
    const SDL_Vertex& c = scratch_[static_cast<size_t>(ids[2])];
    const SDL_Vertex& d = scratch_[static_cast<size_t>(ids[3])];
    const SDL_Color& col = a.color;
    for (const SDL_Vertex* v : {&b, &c, &d})
        if (v->color.r != col.r || v->color.g != col.g || v->color.b != col.b || v->color.a != col.a)
            return false;
    if (col.a != 255) return false;
    auto same = [](float x, float y) { return x == y; };
    // a-b vertical then b-c horizontal, or a-b horizontal then b-c vertical; uv alike.
    bool verticalFirst = same(a.position.x, b.position.x) && same(b.position.y, c.position.y) &&
                         same(c.position.x, d.position.x) && same(d.position.y, a.position.y);
    bool horizontalFirst = same(a.position.y, b.position.y) && same(b.position.x, c.position.x) &&
                           same(c.position.y, d.position.y) && same(d.position.x, a.position.x);
    if (verticalFirst == horizontalFirst) return false;
    bool uvMatches = verticalFirst
                         ? same(a.tex_coord.x, b.tex_coord.x) && same(b.tex_coord.y, c.tex_coord.y) &&
                               same(c.tex_coord.x, d.tex_coord.x) && same(d.tex_coord.y, a.tex_coord.y)
                         : same(a.tex_coord.y, b.tex_coord.y) && same(b.tex_coord.x, c.tex_coord.x) &&
                               same(c.tex_coord.y, d.tex_coord.y) && same(d.tex_coord.x, a.tex_coord.x);
    if (!uvMatches) return false;
    // Texture coordinates must grow with the position (no flip): read them at the top-left and
    // bottom-right corners.
    float x0 = std::min(a.position.x, c.position.x), x1 = std::max(a.position.x, c.position.x);
    float y0 = std::min(a.position.y, c.position.y), y1 = std::max(a.position.y, c.position.y);
    if (x1 <= x0 || y1 <= y0) return false;
    const SDL_Vertex* topLeft = nullptr;
    const SDL_Vertex* bottomRight = nullptr;
    for (const SDL_Vertex* v : {&a, &b, &c, &d}) {
        if (v->position.x == x0 && v->position.y == y0) topLeft = v;
        if (v->position.x == x1 && v->position.y == y1) bottomRight = v;
    }
    if (!topLeft || !bottomRight) return false;
    const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
    float sx0 = topLeft->tex_coord.x * w, sy0 = topLeft->tex_coord.y * h;
    float sx1 = bottomRight->tex_coord.x * w, sy1 = bottomRight->tex_coord.y * h;
    // Only whole texels: a sub-texel rectangle samples differently as a copy.
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    if (!whole(sx0) || !whole(sy0) || !whole(sx1) || !whole(sy1) || sx1 <= sx0 || sy1 <= sy0) return false;
    SDL_Rect src{static_cast<int>(std::lround(sx0)), static_cast<int>(std::lround(sy0)),
                 static_cast<int>(std::lround(sx1 - sx0)), static_cast<int>(std::lround(sy1 - sy0))};
    if (src.x < 0 || src.y < 0 || src.x + src.w > texture.width() || src.y + src.h > texture.height())
        return false;
    const uint64_t key =
        (static_cast<uint64_t>(src.x & 0xFFFF) << 48) | (static_cast<uint64_t>(src.y & 0xFFFF) << 32) |
        (static_cast<uint64_t>(src.w & 0xFFFF) << 16) | static_cast<uint64_t>(src.h & 0xFFFF);
    auto found = up.opaqueRects.find(key);
    if (found == up.opaqueRects.end()) {
        bool opaque = true;
        const std::vector<uint8_t>& px = texture.pixels();
        for (int y = src.y; y < src.y + src.h && opaque; ++y) {
            const uint8_t* row = px.data() + (static_cast<size_t>(y) * static_cast<size_t>(texture.width()) +
                                              static_cast<size_t>(src.x)) *
                                                 4;
            for (int x = 0; x < src.w; ++x)
                if (row[x * 4 + 3] != 255) {
                    opaque = false;
                    break;
                }
        }
        found = up.opaqueRects.emplace(key, opaque).first;
    }
    if (!found->second) return false;
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextureColorMod(up.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(up.texture, 255);
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(renderer_, up.texture, &src, &dst);
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    return true;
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
