// The player record's JSON text, from the save file or the cloud copy: read, written back, and
// read again to the same record.

#include "fuzz/FuzzTarget.h"
#include "profile/UserData.h"

BV_FUZZ_TARGET(profile) {
    fuzz::QuietLog();
    std::optional<UserData> read = UserData::FromJson(input);
    if (!read) return;
    FUZZ_CHECK(read->Stage >= 1 && read->Coin >= 0 && read->TryCount >= 0 && read->ADCount >= 0);
    for (int32_t stock : read->ItemList) FUZZ_CHECK(stock >= 0);
    std::optional<UserData> again = UserData::FromJson(read->ToJson());
    FUZZ_CHECK(again.has_value());
    std::optional<UserData> third = UserData::FromJson(again->ToJson());
    FUZZ_CHECK(third.has_value() && *third == *again);
}
