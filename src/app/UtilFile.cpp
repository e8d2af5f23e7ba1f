/*
 * Builds the addresses of sprites inside the UI atlases and loads single assets through the
 * application's AssetStore. The typed getters turn a reward type, a box or a plain name into an
 * address and hand it to GetSpriteFromAddress, which loads it and releases it at once. An unknown
 * type produces an empty address, and that function answers an empty address with null before it
 * touches the store.
 */
#include "app/UtilFile.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace {
constexpr int kBallRewardType = 100;

// The bracketed part is the sub-asset name that AssetStore splits off again: "UIGame" and
// "Icon_Laser" give "SpriteAtlas/UIGame.spriteatlas[Icon_Laser]".
std::string atlasAddress(const char* atlas, const std::string& name) {
    return engine::Format("SpriteAtlas/{0}.spriteatlas[{1}]", atlas, name);
}
}  // namespace

std::string Util::File::GetRewardSpriteAddress(int type) {
    switch (type) {
        case 1:
            return atlasAddress("UICommon", "Icon_Jewel");
        case 2:
            return atlasAddress("UIGame", "Icon_AddBall");
        case 3:
            return atlasAddress("UIGame", "Icon_Laser");
        case 4:
            return atlasAddress("UIGame", "Icon_Missile");
        case 5:
            return atlasAddress("UIGame", "Icon_Rewind");
        default:
            return {};
    }
}

std::string Util::File::GetBoxSpriteAddress(RewardBox type, BoxState condition) {
    // Any condition other than E_Open counts as closed.
    const char* state = condition == BoxState::E_Open ? "Open" : "Close";
    switch (type) {
        case RewardBox::E_Low:
            return atlasAddress("UICommon", engine::Format("Icon_Box_01_{0}", state));
        case RewardBox::E_Medium:
            return atlasAddress("UICommon", engine::Format("Icon_Box_02_{0}", state));
        case RewardBox::E_High:
            return atlasAddress("UICommon", engine::Format("Icon_Box_03_{0}", state));
        default:
            return {};
    }
}

std::shared_ptr<engine::Sprite> Util::File::GetSpriteFromAddress(const std::string& address) {
    if (address.empty()) return nullptr;
    engine::AssetStore& store = engine::Application::Get().assets();
    std::shared_ptr<engine::Sprite> sprite = store.Load<engine::Sprite>(address);
    // Release drops only the store's own reference; the local shared pointer keeps the sprite
    // alive for the caller. A later call loads the sprite anew unless something else has cached
    // the address meanwhile.
    store.Release(address);
    if (!sprite) engine::Log::Error("Utility - Get Sprite From Address {0} is fail", address);
    return sprite;
}

std::shared_ptr<engine::Sprite> Util::File::GetRewardSprite(int type) {
    if (type == kBallRewardType) return nullptr;
    return GetSpriteFromAddress(GetRewardSpriteAddress(type));
}

std::shared_ptr<engine::Sprite> Util::File::GetBoxSprite(RewardBox type, BoxState state) {
    if (type == RewardBox::NUM) return nullptr;
    return GetSpriteFromAddress(GetBoxSpriteAddress(type, state));
}

std::shared_ptr<engine::Sprite> Util::File::GetRankSprite(const std::string& spriteName) {
    return spriteName.empty() ? nullptr : GetSpriteFromAddress(atlasAddress("UIRank", spriteName));
}

std::shared_ptr<engine::Sprite> Util::File::GetCommonSprite(const std::string& spriteName) {
    return spriteName.empty() ? nullptr : GetSpriteFromAddress(atlasAddress("UICommon", spriteName));
}

std::shared_ptr<engine::Sprite> Util::File::GetSprite(const std::string& address) {
    return GetSpriteFromAddress(address);
}

std::shared_ptr<engine::TextAsset> Util::File::GetTable(const std::string& tableName) {
    if (tableName.empty()) return nullptr;
    engine::AssetStore& store = engine::Application::Get().assets();
    std::string address = engine::Format("Excels/{0}.csv", tableName);
    auto table = store.Load<engine::TextAsset>(address);
    store.Release(address);
    return table;
}

engine::GameObject* Util::File::GetUIInstance(const std::string& uiName, engine::Transform* parent) {
    if (uiName.empty()) return nullptr;
    // Templates live in the store's registry, not in the catalogue, so "UIInstance/" plus the name
    // must have been registered with RegisterTemplate before; otherwise the result is null.
    return engine::Application::Get().assets().Instantiate(engine::Format("UIInstance/{0}", uiName), parent);
}
