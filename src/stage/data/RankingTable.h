#pragma once
// One band of the weekly ranking rewards ("Excels/RankingRewardData.csv"): ranks Higher to
// Lower (inclusive) earn Reward_, the row's grants merged by type.

#include "profile/Reward.h"

struct RankingTable {
    int Higher = 0;
    int Lower = 0;
    Reward Reward_;

    bool Contains(int rank) const { return Higher <= rank && rank <= Lower; }
};
