#include "stage/screen/InGameScene.h"

#include <algorithm>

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
