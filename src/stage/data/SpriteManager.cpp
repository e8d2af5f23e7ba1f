/*
 * Loads the icon table once through the addressables, then answers each sprite request by looking
 * up the type and fetching the sprite at that entry's address.
 */
#include "stage/data/SpriteManager.h"

#include "app/AddressableManager.h"
#include "engine/render/Sprite.h"

const RewardIconTable& SpriteManager::rewardIconTable() {
    if (!m_rewardIconTableLoaded) {
        // Set before the load, so a failed attempt is not repeated on later calls.
        m_rewardIconTableLoaded = true;
        AddressableManager* am = AddressableManager::Instance();
        if (auto asset = am ? am->GetObject<engine::JsonAsset>(kRewardIconAddress) : nullptr)
            m_rewardIconTable = RewardIconTable::FromJson(asset->data);
    }
    return m_rewardIconTable;
}

std::shared_ptr<engine::Sprite> SpriteManager::GetRewardSprite(int type) {
    const RewardIcon* icon = rewardIconTable().Find(type);
    if (!icon) return nullptr;
    AddressableManager* am = AddressableManager::Instance();
    return am ? am->GetSprite(icon->sprite) : nullptr;
}
