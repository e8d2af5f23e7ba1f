#include "stage/screen/InGameScene.h"

#include <algorithm>

#include "stage/GameScene.h"
#include "stage/balls/BallData.h"
#include "stage/items/ItemButton.h"

void InGameScene::SetProgress(float fraction) {
    m_progress = std::clamp(fraction, 0.f, 1.f);
    refresh();
}

void InGameScene::AddTurnValue(int turnScore) {
    m_shownScore += turnScore;
    refresh();
}

void InGameScene::SetRemainLineText(int lines) {
    m_remainLines = lines;
    refresh();
}

void InGameScene::DownButtonSetup(GameStatus status) {
    m_downActive = status == GameStatus::LAUNCH || status == GameStatus::CLEAN;
    refresh();
}

void InGameScene::setComboText(int count) {
    m_combo = count;
    refresh();
}

void InGameScene::ActiveBonusUI(int index, bool on) {
    if (index < 0 || index > 1) return;
    m_bonus[index] = on;
    refresh();
}

// ---- item buttons -------------------------------------------------------------------------------

void InGameScene::OnEnable() {
    GameScene* g = GameScene::Instance();
    if (!g) return;
    g->OnChangeTurn.Add([this](int turn, bool isUndo) { changeTurn(turn, isUndo); }, this);
    g->OnContinued.Add([this] { continuedEvent(); }, this);
    g->OnChangeScore.Add([this](int score) { changeScoreEvent(score); }, this);
    if (BallData* balls = g->ballData.get())
        balls->itemEvent.Add([this](bool on) { ballItemEvent(on); }, this);
}

void InGameScene::OnDisable() {
    GameScene* g = GameScene::Instance();
    if (!g) return;
    g->OnChangeTurn.RemoveAll(this);
    g->OnContinued.RemoveAll(this);
    g->OnChangeScore.RemoveAll(this);
    if (BallData* balls = g->ballData.get()) balls->itemEvent.RemoveAll(this);
}

void InGameScene::ItemButtonSetting(Item::Type type, bool isActive) {
    auto index = static_cast<size_t>(type);
    if (index >= m_itemActive.size()) return;
    m_itemActive[index] = isActive;
    if (ItemButton* button = itemButtons[index].get()) button->SetInteractable(isActive);
}

bool InGameScene::itemButtonActive(Item::Type type) const {
    auto index = static_cast<size_t>(type);
    return index < m_itemActive.size() && m_itemActive[index];
}

void InGameScene::changeTurn(int /*turn*/, bool isUndo) {
    if (!isUndo) ItemButtonSetting(Item::Type::Undo, true);
}

void InGameScene::continuedEvent() {
    ItemButtonSetting(Item::Type::Undo, false);
}

void InGameScene::ballItemEvent(bool isUsing) {
    ItemButtonSetting(Item::Type::Ball, !isUsing);
}

void InGameScene::changeScoreEvent(int score) {
    m_shownScore = score;
    refresh();
}
