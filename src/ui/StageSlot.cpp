/*
 * Shows one stage of the list from the player's profile and passes clicks on to the popup. Set is
 * the centre: it stores the stage number, then derives the stars, tint and badges from the
 * profile, and OnEnable calls it again to refresh a reused slot. The widgets are held weakly, so a
 * missing one is skipped.
 */
#include "ui/StageSlot.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "stage/data/StageData.h"
#include "ui/StageSelectPopup.h"

namespace {
void show(const engine::Weak<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}
bool shown(const engine::Weak<engine::GameObject>& go) {
    engine::GameObject* g = go.get();
    return g && g->activeSelf();
}
}  // namespace

void StageSlot::OnEnable() {
    // A recycled slot shows the profile as it is now.
    if (m_holdingStage > 0) Set(m_holdingStage);
}

void StageSlot::Set(int stageIndex) {
    m_holdingStage = stageIndex;
    if (engine::Text* t = m_playValueText.get()) t->text = std::to_string(stageIndex);
    UserManager* user = UserManager::Instance();
    const int stars = user ? user->GetStar(stageIndex) : 0;
    // Stars light from the left: with 2 earned, images 0 and 1 get the lit sprite and image 2 the
    // unlit one.
    for (int i = 0; i < kStarCount; ++i)
        if (engine::Image* star = m_starImage[i].get())
            star->sprite = i + 1 <= stars ? SPRITE_STAR_ON : SPRITE_STAR_OFF;
    // Without a profile the highest stage counts as 1, so stage 1 looks current and later ones
    // locked.
    const int highest = user ? user->Stage() : 1;
    // Each branch sets all three badges, because a recycled slot still carries those of its
    // previous stage.
    if (stageIndex == highest) {
        SetColor(COLOR_CURRENT);
        show(m_lockImage, false);
        show(m_checkImage, false);
        // The reward box marks a picture stage just while it is the current one; stage 2 is
        // excepted.
        show(m_rewardBoxImage, StageData::GetStageType(stageIndex) == StageType::E_Art && stageIndex != 2);
    } else if (stageIndex < highest) {
        show(m_lockImage, false);
        show(m_rewardBoxImage, false);
        show(m_checkImage, true);
        SetColor(COLOR_DEFAULT);
    } else {
        show(m_checkImage, false);
        show(m_rewardBoxImage, false);
        show(m_lockImage, true);
        SetColor(COLOR_LOCK);
    }
}

void StageSlot::SetRaycasst(bool isEnable) {
    if (engine::Image* image = m_slotImage.get()) image->raycastTarget = isEnable;
}

void StageSlot::SetPosition(float x, float y) {
    if (engine::RectTransform* rt = m_rect.get()) rt->SetAnchoredPosition({x, y});
}

void StageSlot::SetColor(engine::Color color) {
    if (engine::Image* image = m_slotImage.get()) image->color = color;
}

engine::Color StageSlot::color() const {
    engine::Image* image = m_slotImage.get();
    return image ? image->color : engine::Color::white();
}

bool StageSlot::lockShown() const {
    return shown(m_lockImage);
}
bool StageSlot::checkShown() const {
    return shown(m_checkImage);
}
bool StageSlot::rewardBoxShown() const {
    return shown(m_rewardBoxImage);
}

int StageSlot::litStars() const {
    int lit = 0;
    // The null check keeps empty images from counting as lit when SPRITE_STAR_ON is itself null.
    for (const auto& w : m_starImage)
        if (engine::Image* star = w.get(); star && star->sprite && star->sprite == SPRITE_STAR_ON) ++lit;
    return lit;
}

void StageSlot::OnPointerDown(engine::PointerEventData& eventData) {
    ButtonUnit::OnPointerDown(eventData);
    m_isSelected = true;
}

void StageSlot::OnPointerUp(engine::PointerEventData& eventData) {
    ButtonUnit::OnPointerUp(eventData);
    m_isSelected = false;
}

// Unlike press and release, the click is not forwarded to ButtonUnit.
void StageSlot::OnPointerClick(engine::PointerEventData&) {
    StageSelectPopup::ChooseStage(m_holdingStage);
}
