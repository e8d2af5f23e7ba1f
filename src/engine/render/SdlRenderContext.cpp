/*
 * Turns vertex batches, clips and recorded layers into SDL renderer calls, preferring a fill or a
 * copy to triangles. DrawGeometry gets the texture through textureFor, converts the vertices into
 * scratch_ and offers each group of six indices to drawRect, which fills or hands on to copyQuad;
 * refused quads stay triangles. DrawLayer replays a recording through the same calls, with the
 * render target, origin_ and clips_ switched to a picture for the time being. Uploads, layer
 * pictures and baked copies are cached and stamped with frame_, so BeginFrame has to run once a
 * frame for entries to age and for baking to start.
 */
#include "engine/render/SdlRenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/FrameRecorder.h"

namespace engine {

namespace {
// Rounds to nearest instead of truncating: 0.5 gives 127.5 and so 128. The clamp comes first
// because 1.2 would otherwise give 306, which does not fit a byte.
Uint8 toByte(float v) {
    return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.f));
}

// Rectangles that do not meet give a zero width or height, never a negative one: {0, 0, 10, 10}
// with {20, 5, 10, 10} has x0 = 20 and x1 = 10, so the result is {20, 5, 0, 5}.
RectInt intersect(RectInt a, RectInt b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

// A null renderer is accepted and turns the drawing calls into no-ops. The software flag decides
// snapToPixels_, which rounds vertex positions in DrawGeometry and also switches on baking in
// bakedFor; if the query fails, both stay off.
SdlRenderContext::SdlRenderContext(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) snapToPixels_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The textures belong to the renderer's lifetime, so this has to run before SDL_DestroyRenderer.
// Entries with a null texture are normal: a failed creation, or a baked entry seen in one frame
// only.
SdlRenderContext::~SdlRenderContext() {
    for (auto& [id, up] : textures_)
        if (up.texture) SDL_DestroyTexture(up.texture);
    for (auto& [key, layer] : layers_)
        if (layer.texture) SDL_DestroyTexture(layer.texture);
    for (auto& [key, b] : baked_)
        if (b.texture) SDL_DestroyTexture(b.texture);
}

Vector2Int SdlRenderContext::size() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

namespace {
/// Frees the textures of `cache` (uploads or layer pictures) unused since `frame - maxAge`.
template <class Map>
void evictUnused(Map& cache, uint64_t frame, uint64_t maxAge) {
    for (auto it = cache.begin(); it != cache.end();) {
        // The limit itself is still kept: with maxAge 600, an entry last used in frame 100
        // survives frame 700 and goes in 701. lastUsed is copied from the frame counter and so is
        // never ahead of it, which keeps the unsigned subtraction from wrapping.
        if (frame - it->second.lastUsed > maxAge) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

void SdlRenderContext::BeginFrame() {
    // Counted up before the evictions so that ages are measured against the new frame. bakedFor
    // also compares this number with firstSeen to tell a second frame from a repeated draw in the
    // same one.
    ++frame_;
    clips_.clear();
    applyClip();
    evictUnused(textures_, frame_, static_cast<uint64_t>(kEvictAfterFrames));
    evictUnused(layers_, frame_, static_cast<uint64_t>(kEvictAfterFrames));
    // Baked pictures have a loop of their own because each freed one must give its pixels back to
    // the budget in bakedPixels_. The size comes from the key, and entries without a texture were
    // never charged, so they subtract nothing.
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (frame_ - it->second.lastUsed > static_cast<uint64_t>(kBakedEvictAfterFrames)) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                bakedPixels_ -= static_cast<size_t>(it->first.width) * static_cast<size_t>(it->first.height);
            }
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
}

// The pointer stays good while other textures are added, since unordered_map does not move its
// elements; only eviction in BeginFrame ends it. Null means textureFor has not been asked for this
// id.
SdlRenderContext::Uploaded* SdlRenderContext::uploaded(const Texture& texture) {
    auto it = textures_.find(texture.id());
    return it == textures_.end() ? nullptr : &it->second;
}

// Returns the SDL copy of the texture, uploading when the version differs. A new version of the
// same size is written into the existing SDL texture; a new size needs a new one. Null means
// creation failed, and DrawGeometry then skips the batch.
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
    // The remembered opaque and uniform answers describe the old pixels; kept, they could turn a
    // changed picture into a flat fill or drop its blending.
    up.texels.clear();
    up.version = texture.version();
    ++uploads_;
    return up.texture;
}

void SdlRenderContext::DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
    if (!renderer_ || vertexCount <= 0 || !vertices) return;
    SDL_Texture* tex = nullptr;
    Uploaded* up = nullptr;
    if (texture) {
        tex = textureFor(*texture);
        if (!tex) return;
        up = uploaded(*texture);
    }
    // All vertices are converted before any drawing, because drawRect and drawTriangles both look
    // them up here by index. The buffer keeps its capacity between calls.
    scratch_.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& s = scratch_[static_cast<size_t>(i)];
        // The software renderer draws rectangles from truncated positions and widths, which
        // opens one-pixel seams between neighbours (tiles, nine-slices) at x.9999: whole pixels
        // keep them closed.
        const float x = v.position.x - origin_.x, y = v.position.y - origin_.y;
        s.position = snapToPixels_ ? SDL_FPoint{std::round(x), std::round(y)} : SDL_FPoint{x, y};
        s.color = {toByte(v.color.r), toByte(v.color.g), toByte(v.color.b), toByte(v.color.a)};
        // Outside 0..1 the software renderer drops the whole batch (and SDL has no wrapping anyway).
        s.tex_coord = {Mathf::Clamp01(v.uv.x), Mathf::Clamp01(v.uv.y)};
    }
    // Without indices the vertices are taken three by three as triangles, and no rectangles are
    // looked for.
    if (!indices) {
        SDL_RenderGeometry(renderer_, tex, scratch_.data(), vertexCount, nullptr, 0);
        return;
    }
    // Rectangles that come out as fills or plain copies go first-hand; the rest, in order, as
    // geometry.
    int pending = 0;  // first index not drawn yet
    for (int k = 0; k + 6 <= indexCount; k += 6) {
        if (!drawRect(texture, up, vertexCount, indices + k)) continue;
        drawTriangles(tex, indices, pending, k - pending, vertexCount);
        pending = k + 6;
    }
    // Takes what follows the last quad drawn directly, including a tail of fewer than six indices
    // that the loop does not look at. If drawRect refused every quad, this is the entire list in
    // one batch.
    drawTriangles(tex, indices, pending, indexCount - pending, vertexCount);
}

void SdlRenderContext::drawTriangles(SDL_Texture* tex, const int* indices, int first, int count,
                                     int vertexCount) {
    // Neighbouring quads that both went out directly leave an empty run between them, with k -
    // pending equal to 0.
    if (count <= 0) return;
    SDL_RenderGeometry(renderer_, tex, scratch_.data(), vertexCount, indices + first, count);
    ++stats_.geometry;
}

// Scans the rectangle once and remembers the answer until the next upload. The rectangle must be
// non-empty and lie inside the texture, as its first texel is read without a check. The returned
// reference points into the cache, which a later call may clear when full, so use it before asking
// again.
const SdlRenderContext::Texels& SdlRenderContext::texelsOf(const Texture& texture, Uploaded& up, RectInt r) {
    const uint64_t key =
        (static_cast<uint64_t>(r.x & 0xFFFF) << 48) | (static_cast<uint64_t>(r.y & 0xFFFF) << 32) |
        (static_cast<uint64_t>(r.width & 0xFFFF) << 16) | static_cast<uint64_t>(r.height & 0xFFFF);
    if (auto found = up.texels.find(key); found != up.texels.end()) return found->second;
    // A picture drawn at ever new rectangles (a gauge filling up) must not grow the cache for ever.
    if (up.texels.size() >= kTexelCacheSize) up.texels.clear();
    Texels t;
    const std::vector<uint8_t>& px = texture.pixels();
    const size_t width = static_cast<size_t>(texture.width());
    const uint8_t* first = px.data() + (static_cast<size_t>(r.y) * width + static_cast<size_t>(r.x)) * 4;
    std::copy(first, first + 4, t.colour);
    // Both flags start true and can only fall, so the scan stops after the row in which the second
    // one falls. Each texel is compared with the first, which is enough to prove them all equal.
    for (int y = r.y; y < r.y + r.height && (t.opaque || t.uniform); ++y) {
        const uint8_t* row = px.data() + (static_cast<size_t>(y) * width + static_cast<size_t>(r.x)) * 4;
        for (int x = 0; x < r.width; ++x) {
            const uint8_t* p = row + x * 4;
            t.opaque = t.opaque && p[3] == 255;
            t.uniform = t.uniform && std::equal(p, p + 4, first);
        }
    }
    return up.texels.emplace(key, t).first->second;
}

void SdlRenderContext::fillRect(const SDL_FRect& rect, const SDL_Color& c) {
    // Blending with alpha 0 changes nothing, so the call is saved; drawRect still reports the quad
    // as drawn.
    if (c.a == 0) return;
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &rect);
    // The other drawing code relies on BLEND being the renderer's resting mode, so it is put back
    // after each opaque fill.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ++stats_.fills;
}

namespace {
// Multiplies two 0..255 values as fractions and rounds to nearest: 128 with 128 is (16384 + 127) /
// 255 = 64. With 255 the other value comes back unchanged, so a white tint alters nothing.
Uint8 modulate(Uint8 a, Uint8 b) {
    return static_cast<Uint8>((a * b + 127) / 255);
}
}  // namespace

// Each test that returns false does so before anything is drawn, which has to stay so: the caller
// draws a refused quad again as triangles. The corners are read from scratch_, so positions are
// already shifted by origin_ and perhaps rounded.
bool SdlRenderContext::drawRect(const Texture* texture, Uploaded* up, int vertexCount, const int* q) {
    // Two triangles (a, b, c) and (a, c, d) over the four corners of a rectangle.
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const int ids[4] = {q[0], q[1], q[2], q[5]};
    // Indices come from the caller and are used to read scratch_ just below, so one out of range
    // sends the quad to SDL instead.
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
    // a-b vertical then b-c horizontal, or a-b horizontal then b-c vertical.
    bool verticalFirst = a.position.x == b.position.x && b.position.y == c.position.y &&
                         c.position.x == d.position.x && d.position.y == a.position.y;
    bool horizontalFirst = a.position.y == b.position.y && b.position.x == c.position.x &&
                           c.position.y == d.position.y && d.position.x == a.position.x;
    // Equal flags mean either that neither outline fits, so it is no upright rectangle, or that
    // both fit, which happens only when all four corners coincide.
    if (verticalFirst == horizontalFirst) return false;
    const float x0 = std::min(a.position.x, c.position.x), x1 = std::max(a.position.x, c.position.x);
    const float y0 = std::min(a.position.y, c.position.y), y1 = std::max(a.position.y, c.position.y);
    if (x1 <= x0 || y1 <= y0) return false;
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (!texture) {
        fillRect(dst, col);
        return true;
    }
    if (!up) return false;
    // The texels the quad reads: its uv box in whole texels, with one more all round for the
    // filter's reach.
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    const float u0 = std::min(a.tex_coord.x, c.tex_coord.x) * w,
                u1 = std::max(a.tex_coord.x, c.tex_coord.x) * w;
    const float v0 = std::min(a.tex_coord.y, c.tex_coord.y) * h,
                v1 = std::max(a.tex_coord.y, c.tex_coord.y) * h;
    auto clampX = [&](float v) { return std::clamp(static_cast<int>(v), 0, texture->width()); };
    auto clampY = [&](float v) { return std::clamp(static_cast<int>(v), 0, texture->height()); };
    // Clamping keeps the widened box inside the texture, as texelsOf needs. On a texture 64 wide,
    // u from 0.25 to 0.5 is texels 16 to 32, widened to 15 to 33; u from 0 to 1 is widened to -1
    // and 65 and clamped to 0 and 64.
    const int rx0 = clampX(std::floor(u0) - 1.f), rx1 = clampX(std::ceil(u1) + 1.f);
    const int ry0 = clampY(std::floor(v0) - 1.f), ry1 = clampY(std::ceil(v1) + 1.f);
    if (rx1 <= rx0 || ry1 <= ry0) return false;
    // One colour under the whole quad (a white panel, a solid swatch): a fill, which blends only
    // when the colour is translucent.
    if (const Texels& around = texelsOf(*texture, *up, {rx0, ry0, rx1 - rx0, ry1 - ry0}); around.uniform) {
        const uint8_t* t = around.colour;
        fillRect(dst, {modulate(t[0], col.r), modulate(t[1], col.g), modulate(t[2], col.b),
                       modulate(t[3], col.a)});
        return true;
    }
    return copyQuad(*texture, *up, a, b, c, d, verticalFirst, dst);
}

// Called by drawRect once the corners are known to form an upright rectangle of one colour. What
// remains is to check that the texture coordinates run along the same edges, since a rotated or
// skewed mapping cannot be expressed as a source rectangle.
bool SdlRenderContext::copyQuad(const Texture& texture, Uploaded& up, const SDL_Vertex& a,
                                const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d,
                                bool verticalFirst, const SDL_FRect& dst) {
    auto same = [](float x, float y) { return x == y; };
    bool uvMatches = verticalFirst
                         ? same(a.tex_coord.x, b.tex_coord.x) && same(b.tex_coord.y, c.tex_coord.y) &&
                               same(c.tex_coord.x, d.tex_coord.x) && same(d.tex_coord.y, a.tex_coord.y)
                         : same(a.tex_coord.y, b.tex_coord.y) && same(b.tex_coord.x, c.tex_coord.x) &&
                               same(c.tex_coord.y, d.tex_coord.y) && same(d.tex_coord.x, a.tex_coord.x);
    if (!uvMatches) return false;
    // Texture coordinates must grow with the position (no flip): read them at the top-left and
    // bottom-right corners.
    const float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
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
    // Rounded, not truncated, because a value that passed as whole may lie just below: 15.9999 has
    // to become 16.
    SDL_Rect src{static_cast<int>(std::lround(sx0)), static_cast<int>(std::lround(sy0)),
                 static_cast<int>(std::lround(sx1 - sx0)), static_cast<int>(std::lround(sy1 - sy0))};
    if (src.x < 0 || src.y < 0 || src.x + src.w > texture.width() || src.y + src.h > texture.height())
        return false;
    const SDL_Color& col = a.color;
    if (const Baked* baked = bakedFor(texture, src, dst, col)) {
        SDL_RenderCopyF(renderer_, baked->texture, nullptr, &dst);
        ++stats_.copies;
        ++stats_.bakedCopies;
        return true;
    }
    // Looks at exactly the source texels, without the margin drawRect adds. The tint's alpha is
    // tested first, so a translucent tint skips the scan.
    const bool opaque = col.a == 255 && texelsOf(texture, up, {src.x, src.y, src.w, src.h}).opaque;
    SDL_SetTextureColorMod(up.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(up.texture, col.a);
    if (opaque) SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(renderer_, up.texture, &src, &dst);
    // The SDL texture is shared by later draws, and its blend mode is otherwise set only at
    // creation; left at NONE, it would paint translucent parts of the same texture as solid.
    if (opaque) SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    ++stats_.copies;
    return true;
}

// Mixes in the same fields that operator== compares, so equal keys hash alike. The unsigned
// multiplication wraps, which is well defined.
size_t SdlRenderContext::BakeKeyHash::operator()(const BakeKey& k) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(k.texture);
    mix(k.version);
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) mix(static_cast<uint32_t>(v));
    mix(k.colour);
    return static_cast<size_t>(h);
}

// Returns a ready picture, or null when the caller should copy from the upload itself. A first
// sighting only leaves an entry without a texture, holding the frame number. The texture version
// is part of the key, so changed pixels start a new entry while the old one ages out.
const SdlRenderContext::Baked* SdlRenderContext::bakedFor(const Texture& texture, const SDL_Rect& src,
                                                          const SDL_FRect& dst, const SDL_Color& col) {
    // Only whole-pixel rectangles (a software target's) that are scaled or tinted gain.
    const int width = static_cast<int>(dst.w), height = static_cast<int>(dst.h);
    const bool white = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
    // Vertices are rounded only when snapToPixels_ is set, so the casts to int above lose nothing
    // for the rectangles that get past this line. An untinted copy at its own size is turned away,
    // as baking would give the same pixels.
    if (!snapToPixels_ || (white && src.w == width && src.h == height) || width <= 0 || height <= 0)
        return nullptr;
    const BakeKey key{texture.id(),
                      texture.version(),
                      src.x,
                      src.y,
                      src.w,
                      src.h,
                      width,
                      height,
                      static_cast<uint32_t>(col.r) << 24 | static_cast<uint32_t>(col.g) << 16 |
                          static_cast<uint32_t>(col.b) << 8 | col.a};
    auto [it, fresh] = baked_.try_emplace(key);
    Baked& b = it->second;
    if (fresh) b.firstSeen = frame_;
    b.lastUsed = frame_;
    if (b.texture) return &b;
    // Baked from its second frame on: a size or colour that changes every frame (an animation)
    // is drawn as it comes and never kept.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The budget counts drawn pixels: four pictures of 1920x1080 take 8294400 of the 8388608, and
    // a fifth is refused. A refused entry stays and is tried again on later requests, so it can be
    // baked once BeginFrame has freed room.
    if (b.firstSeen == frame_ || bakedPixels_ + pixels > kBakedPixelLimit) return nullptr;
    if (!bake(texture, src, col, b, width, height)) {
        // Dropping the entry makes the next request a first sighting again, so a failing bake is
        // not repeated in the same frame.
        baked_.erase(it);
        return nullptr;
    }
    bakedPixels_ += pixels;
    return &b;
}

bool SdlRenderContext::bake(const Texture& texture, const SDL_Rect& src, const SDL_Color& col, Baked& b,
                            int width, int height) {
    // This surface borrows the texture's pixels without copying them, so it is only read from, and
    // freeing it below leaves them in place.
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture.pixels().data()), texture.width(),
                                           texture.height(), 32, texture.width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = from && to;
    if (ok) {
        SDL_Rect area = src;
        if (src.w == width && src.h == height) {
            // Surfaces with an alpha channel blend by default, which would mix the source with the
            // empty target; NONE copies colour and alpha as they are.
            SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
            ok = SDL_BlitSurface(from, &area, to, nullptr) == 0;
        } else {
            // The same stretch SDL's own scaled copies use, once instead of every frame.
            ok = (texture.filter == FilterMode::Point ? SDL_SoftStretch(from, &area, to, nullptr)
                                                      : SDL_SoftStretchLinear(from, &area, to, nullptr)) == 0;
        }
    }
    // Judged on the tinted result, not on the source: opaque texels under a tint of alpha 128 end
    // up translucent and have to be blended.
    bool opaque = true;
    if (ok) {
        for (int y = 0; y < height; ++y) {
            auto* p = static_cast<uint8_t*>(to->pixels) + static_cast<ptrdiff_t>(y) * to->pitch;
            for (int x = 0; x < width; ++x, p += 4) {
                p[0] = modulate(p[0], col.r);
                p[1] = modulate(p[1], col.g);
                p[2] = modulate(p[2], col.b);
                p[3] = modulate(p[3], col.a);
                opaque = opaque && p[3] == 255;
            }
        }
        b.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        converted_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        ok = b.texture &&
             SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, to->pixels, to->pitch,
                               SDL_PIXELFORMAT_ARGB8888, converted_.data(), width * 4) == 0 &&
             SDL_UpdateTexture(b.texture, nullptr, converted_.data(), width * 4) == 0;
    }
    if (ok) SDL_SetTextureBlendMode(b.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Leaves b.texture null on failure, so that bakedFor can erase the entry without leaking a
    // texture or charging the budget.
    if (!ok && b.texture) {
        SDL_DestroyTexture(b.texture);
        b.texture = nullptr;
    }
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    return ok;
}

void SdlRenderContext::PushClip(RectInt rect) {
    // Each entry is already cut by the one below it, so a nested clip can only shrink the visible
    // area and the top of the stack alone is the clip in force. Popping brings back the outer one
    // as it was.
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

// The stack holds window coordinates and SDL wants those of the current target, so origin_ is
// taken off here. While a picture at {100, 50} is drawn, a clip {110, 60, 40, 20} becomes {10, 10,
// 40, 20}.
void SdlRenderContext::applyClip() {
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const RectInt& c = clips_.back();
    SDL_Rect r{c.x - origin_.x, c.y - origin_.y, c.width, c.height};
    SDL_RenderSetClipRect(renderer_, &r);
}

// Writes the colour with its alpha instead of blending it, which is how drawLayerPicture gets a
// fully transparent start. The current clip still applies.
void SdlRenderContext::Clear(RectInt rect, Color color) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a));
    SDL_Rect r{rect.x - origin_.x, rect.y - origin_.y, rect.width, rect.height};
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderContext::DrawLayer(uint64_t key, const FrameRecorder& layer, RectInt bounds) {
    if (!renderer_) return;
    const Vector2Int whole = size();
    // Only the part inside the window gets a picture, and a layer wholly outside is dropped. The
    // test below uses the uncut bounds, because what lies beyond the window would not be seen
    // anyway.
    const RectInt b = intersect(bounds, {0, 0, whole.x, whole.y});
    if (b.width <= 0 || b.height <= 0) return;
    // A layer is drawn into a picture of its own only from the window's frame, not from inside
    // another layer's, and only when nothing of it lies outside its bounds (a picture would cut
    // that off).
    const RectInt drawn = layer.extent();
    const bool inside = drawn.x >= bounds.x && drawn.y >= bounds.y &&
                        drawn.x + drawn.width <= bounds.x + bounds.width &&
                        drawn.y + drawn.height <= bounds.y + bounds.height;
    // The render target has to be asked as well as origin_: a layer at the window's top-left
    // corner is drawn with origin_ at {0, 0}, just like the window itself.
    if (!inside || origin_.x != 0 || origin_.y != 0 || SDL_GetRenderTarget(renderer_)) {
        layer.ReplayInto(*this);
        return;
    }
    Layer& cached = layers_[key];
    cached.lastUsed = frame_;
    // Runs once per version and visible bounds, even for layers that turn out translucent: the
    // stored result keeps them from being tested again each frame.
    if (cached.version != layer.version() || !(cached.bounds == b)) drawLayerPicture(cached, layer, b);
    if (!cached.opaque) {
        // Translucent somewhere: only drawing it over what lies beneath gives its colours.
        layer.ReplayInto(*this);
        return;
    }
    const SDL_Rect dst{b.x, b.y, b.width, b.height};
    SDL_RenderCopy(renderer_, cached.texture, nullptr, &dst);
    ++stats_.copies;
    ++stats_.layerCopies;
}

// Draws the recording into the cached texture and decides whether that picture may stand in for
// it. opaque is false from the start, so each early return leaves DrawLayer replaying the
// recording, and the stored version prevents another attempt until the layer or its bounds change.
void SdlRenderContext::drawLayerPicture(Layer& cached, const FrameRecorder& layer, RectInt b) {
    cached.version = layer.version();
    cached.bounds = b;
    cached.opaque = false;
    if (cached.texture && (cached.width != b.width || cached.height != b.height)) {
        SDL_DestroyTexture(cached.texture);
        cached.texture = nullptr;
    }
    if (!cached.texture) {
        cached.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           b.width, b.height);
        if (!cached.texture) return;  // drawn as given, every frame
        cached.width = b.width;
        cached.height = b.height;
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_NONE);
    }
    // Nothing has been switched yet at this point, so returning here needs no restoring.
    if (SDL_SetRenderTarget(renderer_, cached.texture) != 0) return;
    std::vector<RectInt> outerClips;
    // The clips around the layer are set aside while it is drawn. The picture outlives this frame,
    // and parts hidden by today's clip would be missing once that clip moves without a new layer
    // version.
    outerClips.swap(clips_);
    origin_ = {b.x, b.y};
    applyClip();
    // Old pixels have to go first: left in place, they would show through gaps and make the
    // opacity test below pass wrongly.
    Clear(b, Color{0.f, 0.f, 0.f, 0.f});
    layer.ReplayInto(*this);
    // Opaque everywhere, the picture is exact; where anything shows through, it is not used.
    // Blending over the layer's own opaque pixels leaves an alpha a step or two short of full
    // (SDL's integer rounding): such pixels are opaque and are written so.
    std::vector<Uint32> read(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
    cached.opaque =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(), b.width * 4) == 0 &&
        std::all_of(read.begin(), read.end(), [](Uint32 p) { return (p >> 24) >= kOpaqueEnough; });
    if (cached.opaque && std::any_of(read.begin(), read.end(), [](Uint32 p) { return (p >> 24) != 0xFF; })) {
        // Only the alpha byte is raised: 0xFC102030 becomes 0xFF102030. If writing the pixels back
        // fails, the picture is not used.
        for (Uint32& p : read) p |= 0xFF000000u;
        cached.opaque = SDL_UpdateTexture(cached.texture, nullptr, read.data(), b.width * 4) == 0;
    }
    origin_ = {0, 0};
    clips_.swap(outerClips);
    SDL_SetRenderTarget(renderer_, nullptr);
    // Comes after the target is switched back and the outer stack and origin are restored, so that
    // the clip is set on the right target in its coordinates.
    applyClip();
    ++stats_.layerDraws;
}

}  // namespace engine
