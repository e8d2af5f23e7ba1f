#pragma once
// The ranking list: one row per entry of the selected leaderboard, from row 0, on the recycling
// list. `type` says which of the player's two leaderboards the rows read.

#include "ui/UIVerticalScroll.h"

class Leaderboard;

class UIVerticalScroll_Rank : public UIVerticalScroll {
  public:
    UIVerticalScroll_Rank() {
        MIN_INDEX = 0;
        MAX_INDEX = 0;
    }
    /// ServerManager::LeaderboardType of the rows.
    int type = 0;

    /// Shows `count` rows of leaderboard `type` from the top (0 empties the list).
    void Show(int leaderboardType, int count);
    /// The player's leaderboard of `type`; null when it does not exist yet.
    static Leaderboard* Board(int leaderboardType);
    /// Refills the row even when it keeps its index: the data behind an index changes with the
    /// tab and each refresh.
    void SendToObject(UIScrollObject* target, int dataIndex) override;

  protected:
    void OnEnable() override;
};
