#pragma once
// The previous weekly round's reward ("RankingRewardPopup"): the round's top three and, when the
// player scored in it, the player's own row and the reward of the ranking reward table's first
// band that holds the player's place. Confirming marks the reward as opened: on closing the
// profile records it (OldReceiveable, saved) and grants the reward once ("weekranking"), shown
// in the reward popup. The exit button closes without marking, so the next renewal of the
// ranking offers it again. A score of 0 in that round shows no own row and grants nothing, but
// confirming still records it.

#include <array>
#include <optional>

#include "engine/core/Weak.h"
#include "profile/Reward.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class RewardUnit;
class UIScrollObject_Rank;

class RankingRewardPopup : public UIScreen {
  public:
    static constexpr const char* kName = UIScreens::POPUP_RANKING_REWARD;
    static constexpr const char* kConfirmName = "ConfirmButton";
    static constexpr const char* kExitName = "ExitButton";
    static constexpr int kSlotCount = 3;
    static constexpr int kRewardSlots = 4;
    /// Analytics place of the grant.
    static constexpr const char* kRewardPlace = "weekranking";

    void ConfirmBtnCallback();
    void ExitBtnCallback();
    bool backkey() override {
        ExitBtnCallback();
        return true;
    }

    /// Top rows shown now.
    int shownSlots() const;
    bool ownRowShown() const;
    /// The reward found for the player's place, if any.
    const std::optional<Reward>& reward() const { return m_reward; }
    UIScrollObject_Rank* slot(int i) const { return m_slots[static_cast<size_t>(i)].get(); }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;

  private:
    std::array<engine::Weak<UIScrollObject_Rank>, kSlotCount> m_slots;
    engine::Weak<UIScrollObject_Rank> m_myRow;
    engine::Weak<engine::GameObject> m_myGroup;
    std::array<engine::Weak<RewardUnit>, kRewardSlots> m_rewardUnits;
    std::optional<Reward> m_reward;
};
