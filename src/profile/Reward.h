#pragma once
// A bundle of grants: parallel lists of reward types and amounts; entry i grants amount i of
// type i. Built by stage results, gifts, the ranking table and customer-service rewards.

#include <cstdint>
#include <vector>

#include "profile/RewardType.h"

class Reward {
  public:
    Reward() = default;
    /// A one-entry bundle.
    Reward(RewardType type, int amount);
    Reward(int type, int amount);
    /// Entries with a negative type are skipped. With `isMerge`, an entry whose type (other than
    /// Ball) is already present adds to that entry instead of being appended; Ball entries are
    /// always appended. Lists of different lengths are read up to the shorter one (logged).
    Reward(const std::vector<int>& types, const std::vector<int>& amounts, bool isMerge = false);

    int Count() const { return static_cast<int>(m_rewardTypes.size()); }
    /// The entry's type: Ruby beyond the end, Ball for any stored type from 100 to 199.
    RewardType GetType(int i) const;
    /// The stored type, -1 beyond the end.
    int GetTypeIndex(int i) const;
    /// The stored amount, 0 beyond the end.
    int GetAmount(int i) const;
    /// The sum of the amounts of all entries whose stored type is `type`.
    int GetAmountByType(RewardType type) const;
    /// Whether entry i is a Ball entry whose ball the player owns already.
    bool IsReceivedReward(int i) const;
    /// Whether any Ball entry names a ball the player owns.
    bool IsContainsReceivedReward() const;

    /// `a` followed by `b`'s entries: an entry of `b` adds to the first entry of `a` with its type;
    /// a Ball entry is absorbed (unchanged) by a Ball entry of the same ball and appended when no
    /// entry names that ball. An empty `a` gives `b`.
    friend Reward operator+(const Reward& a, const Reward& b);

    const std::vector<int>& rewardTypes() const { return m_rewardTypes; }
    const std::vector<int>& rewardAmounts() const { return m_rewardAmounts; }

  private:
    void append(int type, int amount);

    std::vector<int> m_rewardTypes;
    std::vector<int> m_rewardAmounts;
};
