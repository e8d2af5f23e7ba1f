/*
 * Shows the result of the previous weekly round and hands out its reward. OnEnable() fills the
 * rows from the previous board and looks up the reward for the player's position, keeping it in
 * m_reward; ConfirmBtnCallback() pays out that stored value rather than looking it up again.
 * SetOldReceiveable(true) is what ends the offer, as RankingPopup checks it before opening this
 * popup. Build() creates the rows and units once, and each opening only fills them and switches
 * them on or off.
 */
#include "online/RankingRewardPopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/Leaderboard.h"
#include "online/ServerManager.h"
#include "online/UIScrollObject_Rank.h"
#include "profile/UserManager.h"
#include "stage/data/DataManager.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationTextIds.h"
#include "ui/RewardPopup.h"
#include "ui/RewardUnit.h"
#include "ui/UISkin.h"

using engine::TextAnchor;
using UISkin::Box;

namespace {
constexpr float kWidth = 640.f, kHeight = 1000.f;
constexpr float kSide = 30.f;
constexpr float kRowWidth = kWidth - 2.f * kSide;
constexpr float kRewardUnitSize = 110.f;

// Puts a row `y` units below its parent's top edge; the anchored position grows upwards, hence the
// minus.
void place(UIScrollObject_Rank* row, float y) {
    if (engine::RectTransform* rt = row->rect()) {
        rt->SetAnchors({0.f, 1.f}, {0.f, 1.f});
        rt->SetPivot({0.f, 1.f});
        rt->SetAnchoredPosition({kSide, -y});
    }
    row->gameObject()->SetActive(true);
}
}  // namespace

void RankingRewardPopup::OnEnable() {
    UserManager* user = UserManager::Instance();
    const Leaderboard* previous = user ? user->PreviousLeaderboard() : nullptr;
    for (int i = 0; i < kSlotCount; ++i) {
        UIScrollObject_Rank* row = m_slots[static_cast<size_t>(i)].get();
        if (!row) continue;
        // With fewer than three entries the remaining rows are hidden: a board of two shows Top_1
        // and Top_2 only, and without a board none shows.
        const bool shown = previous && i < static_cast<int>(previous->userList.size());
        row->gameObject()->SetActive(shown);
        if (shown) row->setting(ServerManager::Weekly, previous->userList[static_cast<size_t>(i)], previous);
    }
    // Cleared first, because the popup can be enabled again and a round without a score would
    // otherwise keep the reward found earlier.
    m_reward.reset();
    const bool scored = previous && previous->myData && previous->myData->score > 0;
    if (engine::GameObject* group = m_myGroup.get()) group->SetActive(scored);
    if (scored) {
        if (UIScrollObject_Rank* row = m_myRow.get())
            row->setting(ServerManager::Weekly, *previous->myData, previous);
        DataManager* data = DataManager::Instance();
        // A position for which no band is found leaves m_reward empty, so the units are all hidden
        // and confirming grants nothing.
        if (const RankingTable* band = data ? data->GetRankingData(previous->myData->position) : nullptr)
            m_reward = band->Reward_;
    }
    for (int i = 0; i < kRewardSlots; ++i) {
        RewardUnit* unit = m_rewardUnits[static_cast<size_t>(i)].get();
        if (!unit) continue;
        const bool shown = m_reward && i < m_reward->Count();
        unit->gameObject()->SetActive(shown);
        if (shown) unit->Set(m_reward->GetTypeIndex(i), m_reward->GetAmount(i));
    }
}

void RankingRewardPopup::ConfirmBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    // Copied before close(), so that nothing below depends on this popup or its m_reward any more.
    std::optional<Reward> reward = m_reward;
    close();
    UserManager* user = UserManager::Instance();
    if (!user) return;
    // Recorded before the reward is checked, so a round without a reward is settled as well and is
    // not offered again.
    user->SetOldReceiveable(true);
    if (!reward || reward->Count() == 0) return;
    user->AddReward(*reward, kRewardPlace);
    // The first entry opens the popup and later ones are added to it. If Show() gives null, the
    // next entry tries Show() again.
    RewardPopup* popup = nullptr;
    for (int i = 0; i < reward->Count(); ++i) {
        if (popup)
            popup->AddReward(reward->GetTypeIndex(i), reward->GetAmount(i));
        else
            popup = RewardPopup::Show(reward->GetTypeIndex(i), reward->GetAmount(i));
    }
}

void RankingRewardPopup::ExitBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(false);
    close();
}

int RankingRewardPopup::shownSlots() const {
    int n = 0;
    // Counts the rows' own active flags, which OnEnable() sets, so a row switched off for a
    // missing entry is left out.
    for (const auto& w : m_slots)
        if (UIScrollObject_Rank* row = w.get(); row && row->gameObject()->activeSelf()) ++n;
    return n;
}

bool RankingRewardPopup::ownRowShown() const {
    engine::GameObject* group = m_myGroup.get();
    return group && group->activeSelf();
}

engine::GameObject* RankingRewardPopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    auto* p = f.root->AddComponent<RankingRewardPopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(UIText::LAST_WEEK_REWARD));
    engine::Weak<RankingRewardPopup> self = p;
    f.close->gameObject()->SetName(kExitName);
    f.close->onClick.Add([self] {
        if (RankingRewardPopup* o = self.get()) o->ExitBtnCallback();
    });
    engine::Text* top = UISkin::AddLabel(Box("TopTitle", f.card, kSide, 110.f, kRowWidth, 50.f), "", 28,
                                         c.muted, TextAnchor::MiddleCenter, false);
    UISkin::SetText(top, static_cast<int>(OnlineText::LAST_WEEK_TOP));
    for (int i = 0; i < kSlotCount; ++i) {
        UIScrollObject_Rank* row = UIScrollObject_Rank::Build(f.card, kRowWidth, false);
        row->gameObject()->SetName("Top_" + std::to_string(i + 1));
        place(row, 170.f + UIScrollObject_Rank::kHeight * static_cast<float>(i));
        p->m_slots[static_cast<size_t>(i)] = row;
    }

    // The player's own place and its reward.
    engine::RectTransform* mine = Box("Mine", f.card, 0.f, 490.f, kWidth, 380.f);
    engine::Text* head = UISkin::AddLabel(Box("Head", mine, kSide, 0.f, kRowWidth, 50.f), "", 28, c.muted,
                                          TextAnchor::MiddleCenter, false);
    UISkin::SetText(head, static_cast<int>(UIText::MY_RANK));
    UIScrollObject_Rank* myRow = UIScrollObject_Rank::Build(mine, kRowWidth, true);
    myRow->gameObject()->SetName("MyRank");
    place(myRow, 56.f);
    p->m_myRow = myRow;
    // Centres four units of 110: (640 - 440) / 2 = 100, so they start at 100, 210, 320 and 430.
    const float unitsLeft = (kWidth - kRewardUnitSize * kRewardSlots) * 0.5f;
    for (int i = 0; i < kRewardSlots; ++i)
        p->m_rewardUnits[static_cast<size_t>(i)] = RewardUnit::Build(
            mine, unitsLeft + kRewardUnitSize * static_cast<float>(i), 180.f, kRewardUnitSize);
    // One parent for the heading, the own row and the units, so OnEnable() can hide them together
    // when the player did not score.
    p->m_myGroup = mine->gameObject();

    UISkin::LabelButton confirm =
        UISkin::MakeButton(kConfirmName, f.card, (kWidth - 300.f) * 0.5f, kHeight - 118.f, 300.f, 84.f,
                           UISkin::ButtonColor::Green, "");
    UISkin::SetText(confirm.label, static_cast<int>(UIText::CLAIM));
    confirm.button->onClick.Add([self] {
        if (RankingRewardPopup* o = self.get()) o->ConfirmBtnCallback();
    });
    // Activated after the references are stored, since OnEnable() fills the rows and units through
    // them.
    f.root->SetActive(true);
    return f.root;
}
