#pragma once
// Sprite addresses inside the UI atlases and single synchronous loads of sprites, tables and UI
// parts. Every routine gives nothing for an empty name or address.

#include <memory>
#include <string>

#include "app/RewardBox.h"
#include "app/Util.h"

namespace engine {
class GameObject;
class Transform;
struct Sprite;
struct TextAsset;
}  // namespace engine

class Util::File {
  public:
    /// Icon of reward type 1..5 ("SpriteAtlas/UICommon.spriteatlas[Icon_Jewel]", ...); empty otherwise.
    static std::string GetRewardSpriteAddress(int type);
    /// "SpriteAtlas/UICommon.spriteatlas[Icon_Box_0n_Open|Close]" for the low, medium and high
    /// boxes; empty for any other type.
    static std::string GetBoxSpriteAddress(RewardBox type, BoxState condition);
    /// Loads the sprite at once, past the game's cache, and lets the loader drop it again; logs
    /// "Utility - Get Sprite From Address {0} is fail" and gives null when it cannot be loaded.
    static std::shared_ptr<engine::Sprite> GetSpriteFromAddress(const std::string& address);
    /// Null for the Ball reward type (100), whose picture is the ball's own.
    static std::shared_ptr<engine::Sprite> GetRewardSprite(int type);
    /// Null for RewardBox::NUM.
    static std::shared_ptr<engine::Sprite> GetBoxSprite(RewardBox type, BoxState state);
    static std::shared_ptr<engine::Sprite> GetRankSprite(const std::string& spriteName);
    static std::shared_ptr<engine::Sprite> GetCommonSprite(const std::string& spriteName);
    static std::shared_ptr<engine::Sprite> GetSprite(const std::string& address);
    /// The text table "Excels/{tableName}.csv", loaded at once and released by the loader.
    static std::shared_ptr<engine::TextAsset> GetTable(const std::string& tableName);
    /// A new instance of the template "UIInstance/{uiName}" under `parent`.
    static engine::GameObject* GetUIInstance(const std::string& uiName, engine::Transform* parent);
};
