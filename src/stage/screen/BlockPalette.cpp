/*
 * Swaps the pictures in the block field's sprite lists between the originals and recoloured
 * copies, following a stored preference. Apply() looks up each sprite in a cache, has redraw()
 * make the copy the first time, puts the chosen one in the list and then lets the pooled blocks
 * pick up their sprite again. The cache lives as long as the program and holds both versions, so
 * switching back and forth costs no further redraws.
 */
#include "stage/screen/BlockPalette.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "platform/PlayerPrefs.h"
#include "stage/blocks/BlockController.h"
#include "stage/field/BlockData.h"

using engine::Color;

// The index is the slot in a sprite list, so the order of these colours has to follow the order of
// the lists.
const std::array<Color, 8> BlockPalette::kSafeRamp = {
    Color::FromRGBA8(154, 208, 245), Color::FromRGBA8(86, 180, 233), Color::FromRGBA8(46, 139, 208),
    Color::FromRGBA8(0, 94, 170),    Color::FromRGBA8(240, 196, 90), Color::FromRGBA8(230, 159, 0),
    Color::FromRGBA8(213, 94, 0),    Color::FromRGBA8(120, 52, 10)};

namespace {
// Holding the original here also keeps its address in use, so the raw pointer that serves as the
// map key cannot come to mean another sprite.
struct Pair {
    std::shared_ptr<engine::Sprite> original, safe;
};
/// The pictures of this run by original (so a picture is redrawn once).
std::map<const engine::Sprite*, Pair>& cache() {
    static std::map<const engine::Sprite*, Pair> pairs;
    return pairs;
}

float luminance(float r, float g, float b) {
    return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

/// The most common opaque colour of the picture: its face.
std::array<float, 3> faceOf(const engine::Sprite& s) {
    const auto& px = s.texture->pixels();
    const int w = s.texture->width();
    std::map<int, int> counts;
    std::map<int, std::array<float, 3>> sums;
    for (int y = static_cast<int>(s.rect.y); y < static_cast<int>(s.rect.y + s.rect.height); ++y)
        for (int x = static_cast<int>(s.rect.x); x < static_cast<int>(s.rect.x + s.rect.width); ++x) {
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            if (i + 3 >= px.size() || px[i + 3] < 250) continue;
            // Five bits per channel put near-equal colours into one group: (154, 208, 245) becomes
            // 19, 26, 30 and the key 20318. Without this, slight shading would split the face into
            // many rare colours.
            int key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
            ++counts[key];
            auto& sum = sums[key];
            for (int c = 0; c < 3; ++c)
                sum[static_cast<size_t>(c)] += static_cast<float>(px[i + static_cast<size_t>(c)]) / 255.f;
        }
    // With no opaque pixel the face counts as white, so the picture is simply tinted by its own
    // brightness.
    if (counts.empty()) return {1.f, 1.f, 1.f};
    auto best = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    auto sum = sums[best->first];
    // The average of the group's real colours gives back the precision the coarse key dropped.
    for (float& v : sum) v /= static_cast<float>(best->second);
    return sum;
}

// Builds a new texture from the sprite's rectangle alone. A pixel as bright as the face becomes
// exactly the target colour; darker ones scale towards black and brighter ones blend towards
// white. With face brightness 0.5 and a target channel of 0.8, a pixel at 0.25 gives 0.4 and one
// at 0.75 gives 0.9.
std::shared_ptr<engine::Sprite> redraw(const engine::Sprite& s, Color target) {
    auto face = faceOf(s);
    // The lower limit avoids a division by zero for a black face.
    const float lf = std::max(luminance(face[0], face[1], face[2]), 1e-3f);
    const int w = static_cast<int>(s.rect.width), h = static_cast<int>(s.rect.height);
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const auto& px = s.texture->pixels();
    const int tw = s.texture->width();
    const float t[3] = {target.r, target.g, target.b};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = (static_cast<size_t>(y + static_cast<int>(s.rect.y)) * static_cast<size_t>(tw) +
                        static_cast<size_t>(x + static_cast<int>(s.rect.x))) *
                       4;
            size_t o = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            // Pixels outside the source stay zero in the output, which is fully transparent.
            if (i + 3 >= px.size()) continue;
            float l = luminance(px[i] / 255.f, px[i + 1] / 255.f, px[i + 2] / 255.f);
            for (int c = 0; c < 3; ++c) {
                float v;
                if (l <= lf) {
                    v = t[c] * l / lf;  // shade and rim: darker than the face
                } else {
                    float g = (l - lf) / std::max(1.f - lf, 1e-3f);  // gloss: towards white
                    v = t[c] + (1.f - t[c]) * g;
                }
                out[o + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
            }
            out[o + 3] = px[i + 3];
        }
    auto tex = engine::Texture::FromPixels(w, h, std::move(out), s.texture->name() + "_safe");
    auto copy = engine::Sprite::FromTexture(tex, s.pixelsPerUnit, s.pivot);
    copy->name = s.name;
    copy->border = s.border;
    return copy;
}
}  // namespace

bool BlockPalette::IsColorBlind() {
    return PlayerPrefs::GetInt(KEY_COLOR_BLIND, 0) == 1;
}

void BlockPalette::SetColorBlind(bool on) {
    // Stored before Apply(), which reads the choice back from the preference.
    PlayerPrefs::SetInt(KEY_COLOR_BLIND, on ? 1 : 0);
    PlayerPrefs::Save();
    Apply();
}

void BlockPalette::Apply() {
    BlockData* field = engine::FindObjectOfType<BlockData>();
    if (!field) return;
    const bool safe = IsColorBlind();
    for (auto& package : field->spriteList)
        for (size_t i = 0; i < package.list.size(); ++i) {
            auto& sprite = package.list[i];
            if (!sprite || !sprite->texture) continue;
            auto& pairs = cache();
            // The list may hold either version after an earlier switch, so both are compared;
            // otherwise a recoloured picture would be taken for a new original and redrawn again.
            auto known = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) {
                return p.first == sprite.get() || p.second.safe.get() == sprite.get();
            });
            if (known == pairs.end()) {
                // Slots past the ramp share its last colour: slot 9 uses entry 7. A sprite found
                // in several slots keeps the colour of the first one met.
                Pair p{sprite, redraw(*sprite, kSafeRamp[std::min<size_t>(i, kSafeRamp.size() - 1)])};
                known = pairs.emplace(sprite.get(), p).first;
            }
            sprite = safe ? known->second.safe : known->second.original;
        }
    // Comes after the lists are complete, so that blocks refresh from the new pictures.
    for (auto& w : BlockData::Pool())
        if (BlockController* b = w.get()) b->changeSprite();
}
