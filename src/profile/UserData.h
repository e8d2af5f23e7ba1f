#pragma once
// The player record: one JSON object per account.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct UserData {
    int64_t SaveVersion = 0;
    int64_t SaveTimeStamp = 0;
    std::optional<std::string> UUID;
    int32_t LeaderboardVersion = 0;
    int64_t LeaderboardWeeklyScore = 0;
    bool OldReceiveable = false;
    int32_t Stage = 1;
    int32_t BallType = 1;
    int32_t TryCount = 0;
    int32_t GuideType = 1;
    std::optional<std::string> Star;
    int32_t Coin = 0;
    std::vector<int32_t> ItemList{3, 3, 3, 3};
    std::vector<int32_t> BallList{0, 1, 2};
    int64_t BonusTimeStamp = 0;
    int32_t Today = 0;
    int32_t ADCount = 3;
};
