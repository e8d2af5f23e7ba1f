#pragma once
// Source of the digit pictures: per text type an atlas whose pictures are named "0" to "9",
// and "10" for the plus sign. A scene component, found on first use (null when the scene has
// none).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
struct Sprite;
}

class SpriteTextData : public engine::Behaviour {
  public:
    enum class Type { DEFULT = 0, GAME = 1 };

    struct AtlasEntry {
        Type type;
        std::string atlas;  // atlas address, e.g. "SpriteAtlas/Digits.spriteatlas"
    };
    struct SpriteEntry {
        Type type;
        std::vector<std::shared_ptr<engine::Sprite>> sprites;
    };

    std::vector<AtlasEntry> atlasList;
    std::vector<SpriteEntry> spriteList;

    static SpriteTextData* Instance();
    /// Digit picture 0..9, or 10 for '+'; "Text Error" and null above 10.
    static std::shared_ptr<engine::Sprite> GetSprite(int value, Type type);
    /// Rebuilds every package from its atlas: the pictures "0", "1", ... up to the atlas's count.
    void AtlasToSprite();

  private:
    void fill(Type type);
};
