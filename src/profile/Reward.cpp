/*
 * Builds, queries and merges reward bundles. Entries are added through append, which keeps the two
 * parallel lists equally long, and the getters rely on that. Merging adds up amounts of equal
 * types except for Ball, whose amount is a skin ID and would turn into another skin if summed.
 * Ownership is read from UserManager at each query and is not stored in the bundle.
 */
#include "profile/Reward.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "profile/UserManager.h"

namespace {
constexpr int kBall = static_cast<int>(RewardType::Ball);

bool owned(int ballId) {
    UserManager* user = UserManager::Instance();
    // Without a user manager no ball counts as owned.
    if (!user) return false;
    const std::vector<int>& balls = user->data().BallList;
    return std::find(balls.begin(), balls.end(), ballId) != balls.end();
}
}  // namespace

Reward::Reward(RewardType type, int amount) : Reward(static_cast<int>(type), amount) {}

Reward::Reward(int type, int amount) {
    append(type, amount);
}

Reward::Reward(const std::vector<int>& types, const std::vector<int>& amounts, bool isMerge) {
    if (types.size() != amounts.size())
        engine::Log::Error("Reward - {0} types but {1} amounts; the extra entries are ignored", types.size(),
                           amounts.size());
    size_t n = std::min(types.size(), amounts.size());
    for (size_t i = 0; i < n; ++i) {
        int type = types[i];
        // The amount is dropped along with its type, so later entries move up and their index may
        // differ from the input's.
        if (type < 0) continue;
        // Merging types {1, 100, 1} with amounts {10, 3, 5} gives {1, 100} and {15, 3}.
        if (isMerge && type != kBall) {
            auto it = std::find(m_rewardTypes.begin(), m_rewardTypes.end(), type);
            if (it != m_rewardTypes.end()) {
                // Saturating: a table's repeated grants may add up past the int range.
                int& sum = m_rewardAmounts[static_cast<size_t>(it - m_rewardTypes.begin())];
                // The sum is formed in 64 bits, because an int addition would overflow before the
                // clamp could act.
                sum = static_cast<int>(
                    std::clamp<int64_t>(static_cast<int64_t>(sum) + amounts[i], INT_MIN, INT_MAX));
                continue;
            }
        }
        append(type, amounts[i]);
    }
}

void Reward::append(int type, int amount) {
    m_rewardTypes.push_back(type);
    m_rewardAmounts.push_back(amount);
}

RewardType Reward::GetType(int i) const {
    if (i < 0 || i >= Count()) return RewardType::Ruby;
    int t = m_rewardTypes[static_cast<size_t>(i)];
    // A stored 150 reads as Ball here, while GetTypeIndex and GetAmountByType still work with 150.
    if (t >= 100 && t <= 199) return RewardType::Ball;
    return static_cast<RewardType>(t);
}

int Reward::GetTypeIndex(int i) const {
    return i < 0 || i >= Count() ? -1 : m_rewardTypes[static_cast<size_t>(i)];
}

int Reward::GetAmount(int i) const {
    return i < 0 || i >= Count() ? 0 : m_rewardAmounts[static_cast<size_t>(i)];
}

int Reward::GetAmountByType(RewardType type) const {
    int sum = 0;
    for (size_t i = 0; i < m_rewardTypes.size(); ++i)
        if (m_rewardTypes[i] == static_cast<int>(type)) sum += m_rewardAmounts[i];
    return sum;
}

bool Reward::IsReceivedReward(int i) const {
    return i >= 0 && i < Count() && GetType(i) == RewardType::Ball && owned(GetAmount(i));
}

bool Reward::IsContainsReceivedReward() const {
    for (int i = 0; i < Count(); ++i)
        if (IsReceivedReward(i)) return true;
    return false;
}

Reward operator+(const Reward& a, const Reward& b) {
    // `b` is returned as it stands, so repeated types inside it stay separate entries.
    if (a.Count() == 0) return b;
    Reward out = a;
    for (size_t j = 0; j < b.m_rewardTypes.size(); ++j) {
        int type = b.m_rewardTypes[j];
        int amount = b.m_rewardAmounts[j];
        bool absorbed = false;
        // `out` grows as entries are appended, so repeats within `b` are caught too: Ball 3 plus
        // {Ball 4, Ball 4} gives {Ball 3, Ball 4}. A Ball entry with another ID does not end the
        // search.
        for (size_t i = 0; i < out.m_rewardTypes.size() && !absorbed; ++i) {
            if (out.m_rewardTypes[i] != type) continue;
            if (type == kBall) {
                absorbed = out.m_rewardAmounts[i] == amount;  // the same ball once is enough
            } else {
                out.m_rewardAmounts[i] += amount;
                absorbed = true;
            }
        }
        if (!absorbed) out.append(type, amount);
    }
    return out;
}
