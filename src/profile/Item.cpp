/*
 * Lookups keyed by play item; values outside the four items get a fallback instead of an error.
 */
#include "profile/Item.h"

#include "profile/RewardType.h"

namespace {
// Indexed by Type, so the order must follow that enum.
constexpr const char* kPlaces[] = {"balladd", "lineclear", "rocket", "back"};
}

int Item::GetCost(Type type) {
    return IsItem(static_cast<int>(type)) ? 100 : 10000;
}

Item::Type Item::GetTypetWithRewardType(int rewardType) {
    // Both enums order the items alike: Item_Rocket (4) minus Item_Ball (2) gives 2, Type::Rocket.
    if (rewardType >= static_cast<int>(RewardType::Item_Ball) &&
        rewardType <= static_cast<int>(RewardType::Item_Undo))
        return static_cast<Type>(rewardType - static_cast<int>(RewardType::Item_Ball));
    return Type::NUM;
}

const char* Item::GetPlace(Type type) {
    int t = static_cast<int>(type);
    return IsItem(t) ? kPlaces[t] : "";
}
