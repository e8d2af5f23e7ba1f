#pragma once
// The player record: one JSON object per account, saved whole on every change.
//
// The JSON text is compact, with the keys in the order of the fields below, numbers in decimal,
// booleans as true/false, arrays of numbers, and an absent string as null. The same text is the
// cloud copy sent to the game server.
//
// Reading tolerates missing keys (the field keeps its default) and ignores unknown ones. The
// 64-bit fields are read by parsing the value's text as a decimal integer, so 7 and "7" both give
// 7. A value of the wrong kind (text for a count, a fraction, an out-of-range number, an array
// holding something else than integers) makes the whole text unreadable rather than half-read:
// the caller keeps the record it had. So does text nested too deep or a number beyond double
// range (engine::JsonText). A value of the right kind that cannot be meant (a stage below 1, a
// negative balance, item stock, try count or advert count, star text that is not digits) is
// brought into range field by field, with a log line naming the field; the rest is kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

    /// The record's JSON text.
    std::string ToJson() const;
    /// The record read from `text`; an empty (or all-blank) text gives the defaults. nullopt when
    /// the text is not a JSON object or a value has the wrong kind; `problem` then says which, in
    /// words fit for a log line (never quoting the text).
    static std::optional<UserData> FromJson(std::string_view text, std::string* problem = nullptr);

    bool operator==(const UserData&) const = default;
};
