#pragma once
// The four play items, their price and how rewards and analytics name them.

#include <cstdint>

class Item {
  public:
    enum class Type : int32_t { Ball = 0, Clean = 1, Rocket = 2, Undo = 3, NUM = 4 };

    /// Price in rubies: 100 for the four items, 10000 for any other value.
    static int GetCost(Type type);
    /// Price by item index: 100 for 0..3, 0 otherwise.
    static int GetCostWithIndex(int index) { return index >= 0 && index <= 3 ? 100 : 0; }
    /// The item a reward type grants (Item_Ball..Item_Undo); NUM for every other reward type.
    static Type GetTypetWithRewardType(int rewardType);
    /// The analytics place of buying the item ("balladd", "lineclear", "rocket", "back"); empty
    /// for any other value.
    static const char* GetPlace(Type type);
    /// Whether `type` is one of the four items.
    static bool IsItem(int type) { return type >= 0 && type < static_cast<int>(Type::NUM); }
};
