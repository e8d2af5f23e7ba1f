/*
 * Ties the ranking list to one of the player's two boards and returns it to the first row whenever
 * it is shown or enabled.
 */
#include "online/UIVerticalScroll_Rank.h"

#include "online/ServerManager.h"
#include "profile/UserManager.h"
#include "ui/UIScrollObject.h"

// Any type other than Weekly gets the manual board.
Leaderboard* UIVerticalScroll_Rank::Board(int leaderboardType) {
    UserManager* user = UserManager::Instance();
    if (!user) return nullptr;
    return leaderboardType == ServerManager::Weekly ? user->WeelyLeaderboard() : user->ManuallyLeaderboard();
}

void UIVerticalScroll_Rank::Show(int leaderboardType, int count) {
    type = leaderboardType;
    restart();
    m_currentIndex = 0;
    // A negative count is taken as 0, an empty list.
    setValue(0, count > 0 ? count : 0);
}

void UIVerticalScroll_Rank::OnEnable() {
    restart();
    m_currentIndex = 0;
    UIVerticalScroll::OnEnable();
}

void UIVerticalScroll_Rank::SendToObject(UIScrollObject* target, int dataIndex) {
    if (!target) return;
    if (target->index() == dataIndex)
        target->OnChangeIndex();
    else
        target->setIndex(dataIndex);
}
