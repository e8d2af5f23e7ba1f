#pragma once
// Run-long source of the reward icons: the picture of each reward type, from the reward icon
// table loaded on first use. Created on first use (a scene object "SpriteManager"), kept across
// scenes.

#include <memory>

#include "app/SceneService.h"
#include "stage/data/RewardIconTable.h"

namespace engine {
struct Sprite;
}

class SpriteManager : public SceneService<SpriteManager> {
  public:
    static constexpr const char* kObjectName = "SpriteManager";
    static constexpr const char* kRewardIconAddress = "ScriptableDatas/RewardIconTable.asset";

    /// The icon of the first table entry of reward type `type`; null when no entry has that type
    /// or its picture cannot be loaded.
    std::shared_ptr<engine::Sprite> GetRewardSprite(int type);

    /// The table, loaded on first use (empty, with a log line, when the asset is missing).
    const RewardIconTable& rewardIconTable();

  private:
    RewardIconTable m_rewardIconTable;
    bool m_rewardIconTableLoaded = false;
};
