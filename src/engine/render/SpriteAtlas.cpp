/*
 * Holds sprites in insertion order with a name-to-index map beside them, and fills both from a
 * JSON description. FromJson checks each entry, then passes the finished sprite to Add, which
 * keeps the list and the map in step. The sprites built here share the atlas's one texture.
 */
#include "engine/render/SpriteAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/internal/JsonRead.h"

namespace engine {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
    auto it = byName_.find(spriteName);
    return it == byName_.end() ? nullptr : sprites_[it->second];
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    // A repeated name takes over the old slot, so the order and the stored indices stay valid. In
    // a file with duplicates the last entry wins.
    if (auto it = byName_.find(sprite->name); it != byName_.end()) {
        sprites_[it->second] = std::move(sprite);
        return;
    }
    // The size before the push is the new sprite's index, and the name must be read before the
    // pointer is moved away.
    byName_[sprite->name] = sprites_.size();
    sprites_.push_back(std::move(sprite));
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const nlohmann::json& j, std::shared_ptr<Texture> image,
                                                   std::string atlasName) {
    if (!j.is_object() || !image) return nullptr;
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = std::move(atlasName);
    atlas->texture = std::move(image);
    float ppu = detail::JsonNumber(j, "ppu", 100.f);
    // This changes the shared texture itself, so other users of the same image see the point
    // filter too.
    if (detail::JsonString(j, "filter") == "point") atlas->texture->filter = FilterMode::Point;
    const auto sprites = j.find("sprites");
    if (sprites == j.end() || !sprites->is_array()) {
        Log::Error("SpriteAtlas - {0} has no sprite list", atlas->name);
        return atlas;
    }
    float tw = static_cast<float>(atlas->texture->width()), th = static_cast<float>(atlas->texture->height());
    for (const auto& e : *sprites) {
        float rect[4], pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0};
        std::string spriteName = detail::JsonString(e, "name");
        // The rect must have a positive size and lie wholly inside the image: in a 256 pixel wide
        // texture x = 200 with w = 56 passes, and w = 57 is skipped.
        bool ok = !spriteName.empty() && detail::JsonNumbers(e, "rect", rect) && rect[0] >= 0 &&
                  rect[1] >= 0 && rect[2] > 0 && rect[3] > 0 && rect[0] + rect[2] <= tw &&
                  rect[1] + rect[3] <= th;
        if (!ok) {
            Log::Error("SpriteAtlas - {0}: sprite entry '{1}' has no name or a bad rect; skipped",
                       atlas->name, spriteName);
            continue;
        }
        detail::JsonNumbers(e, "pivot", pivot);
        detail::JsonNumbers(e, "border", border);
        auto s = std::make_shared<Sprite>();
        s->name = spriteName;
        s->texture = atlas->texture;
        s->rect = {rect[0], rect[1], rect[2], rect[3]};
        s->pivot = {pivot[0], pivot[1]};
        s->pixelsPerUnit = detail::JsonNumber(e, "ppu", ppu);
        // Sprite::size divides by this value, so zero or less becomes 100, even when the atlas
        // gives another default.
        if (s->pixelsPerUnit <= 0.f) s->pixelsPerUnit = 100.f;
        s->border = {border[0], border[1], border[2], border[3]};
        atlas->Add(std::move(s));
    }
    return atlas;
}

}  // namespace engine
