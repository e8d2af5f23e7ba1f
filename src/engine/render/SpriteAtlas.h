#pragma once
// Many sprites cut from one texture, found by name ("SpriteAtlas/UICommon.spriteatlas[btn_ok]"
// through the asset store). On disk an atlas is a JSON file beside its image:
//
//   { "image": "UICommon.png",           // relative to the JSON file (default: its stem + .png)
//     "ppu": 100,                        // optional, pixels per unit of every sprite
//     "filter": "bilinear",              // optional: "bilinear" or "point"
//     "sprites": [ { "name": "btn_ok",
//                    "rect": [x, y, w, h],          // pixels from the image's top-left
//                    "pivot": [0.5, 0.5],           // optional, 0..1 from the rect's bottom-left
//                    "border": [l, b, r, t],        // optional, nine-slice edges in pixels
//                    "ppu": 100 } ] }               // optional, overrides the atlas's
//
// Sprites keep the order of the file.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteAtlas {
  public:
    std::string name;
    std::shared_ptr<Texture> texture;

    /// Null (no log) when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
    /// Adds or replaces a sprite by its name.
    void Add(std::shared_ptr<Sprite> sprite);

    /// Builds an atlas from its JSON description over an already loaded image. Entries with a
    /// missing name or a rect outside the image are skipped with a log line.
    static std::shared_ptr<SpriteAtlas> FromJson(const nlohmann::json& description,
                                                 std::shared_ptr<Texture> image, std::string atlasName);

  private:
    std::vector<std::shared_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, size_t> byName_;
};

}  // namespace engine
