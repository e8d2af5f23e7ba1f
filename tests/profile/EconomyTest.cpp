// Rubies, items, balls, stars, reward bundles and customer-service rewards on the real profile.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/AnalyticsUtility.h"
#include "platform/PlayerPrefs.h"
#include "profile/CSReward.h"
#include "profile/Item.h"
#include "profile/ProfileFixture.h"
#include "profile/Reward.h"
#include "profile/UserManager.h"

namespace {
using Params = std::vector<std::pair<std::string, std::string>>;

// The parts of an analytics event that the tests compare. The parameters are a vector, so their
// order counts too.
struct Sent {
    std::string name;
    Params parameters;
    bool operator==(const Sent&) const = default;
};
std::vector<Sent> SentEvents() {
    std::vector<Sent> out;
    for (const auto& e : AnalyticsUtility::Sent()) out.push_back({e.name, e.parameters});
    return out;
}

constexpr int kRocket = static_cast<int>(Item::Type::Rocket);
constexpr int kUndo = static_cast<int>(Item::Type::Undo);
}  // namespace

class EconomyTest : public ProfileTest {
  protected:
    // The list of sent events is static and outlives a test, so it is emptied before and after
    // each one.
    EconomyTest() { AnalyticsUtility::ClearSent(); }
    ~EconomyTest() override { AnalyticsUtility::ClearSent(); }

    // Brings the balance to exactly the given amount by applying the difference, then forgets any
    // event this caused. The change goes through ModifyRuby, so tests read SaveVersion after this
    // call and not before it.
    UserManager* WithRubies(int coin) {
        UserManager* user = User();
        user->ModifyRuby(coin - user->Coin(), "");
        AnalyticsUtility::ClearSent();
        return user;
    }
};

TEST_F(EconomyTest, BuyingItemsNeedsTheWholePrice) {
    // One ruby short of two rockets at 100 each. The refusal must leave balance, stock, save
    // version and events as they were.
    UserManager* user = WithRubies(199);
    int64_t version = user->SaveVersion();
    EXPECT_FALSE(user->BuyItem(kRocket, 2));
    EXPECT_EQ(user->Coin(), 199);
    EXPECT_EQ(user->GetItem(kRocket), 3);
    EXPECT_EQ(user->SaveVersion(), version);
    EXPECT_TRUE(SentEvents().empty());

    // The balance is now exactly the price of 200, which is enough and leaves 0.
    user->ModifyRuby(1, "");
    AnalyticsUtility::ClearSent();
    std::vector<int> stocks;
    // Listeners are kept per item type and receive the new stock, here 3 + 2 = 5, not the number
    // bought.
    user->OnItemsChanged[kRocket].Add([&](int v) { stocks.push_back(v); });
    EXPECT_TRUE(user->BuyItem(kRocket, 2));
    EXPECT_EQ(user->Coin(), 0);
    EXPECT_EQ(user->GetItem(kRocket), 5);
    EXPECT_EQ(stocks, (std::vector<int>{5}));
    EXPECT_EQ(SentEvents(), (std::vector<Sent>{{"RubySpend", {{"ruby", "200"}, {"place", "rocket"}}}}));
    EXPECT_EQ(PlayerPrefs::GetInt("STAT_RUBY_CONSUME", 0), 200);
}

TEST_F(EconomyTest, RubyChangesSendTheirPlaceAndCountWhatWasSpent) {
    struct Case {
        int value;
        const char* place;
        std::vector<Sent> events;
        int consumed;  // STAT_RUBY_CONSUME afterwards
    };
    // The place decides whether an event is sent, but the spending counter ignores it: the -300
    // for continue sends nothing and still raises the counter from 100 to 400. Gains never lower
    // or raise it, so it ends at 100 + 300 + 50 = 450.
    const Case cases[] = {
        {10, "ad_reward", {}, 0},
        {10, "hourgift", {{"Reward", {{"ruby", "10"}, {"place", "hourgift"}}}}, 0},
        {500, "firstgift", {{"Reward", {{"ruby", "500"}, {"place", "firstgift"}}}}, 0},
        {-100, "nickname", {{"RubySpend", {{"ruby", "100"}, {"place", "nickname"}}}}, 100},
        {-300, "continue", {}, 400},
        {-50, "ballskinbuy", {{"RubySpend", {{"ruby", "50"}, {"place", "ballskinbuy"}}}}, 450},
        {25, "cs", {}, 450},
    };
    UserManager* user = WithRubies(1000);
    std::vector<int> balances;
    user->OnRubyChanged.Add([&](int v) { balances.push_back(v); });
    int expected = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        AnalyticsUtility::ClearSent();
        expected += c.value;
        EXPECT_EQ(user->ModifyRuby(c.value, c.place), expected);
        // Listeners get the new balance rather than the change.
        EXPECT_EQ(balances.back(), expected);
        EXPECT_EQ(SentEvents(), c.events);
        PlayerPrefs::Reload();  // the counter is flushed at once
        EXPECT_EQ(PlayerPrefs::GetInt("STAT_RUBY_CONSUME", 0), c.consumed);
    }
    // The record on disk must hold the final 1095 without any explicit save by the test.
    EXPECT_EQ(OnDisk().Coin, expected);
}

TEST_F(EconomyTest, RewardBundleGrantsRubiesAndItemsButNotBalls) {
    UserManager* user = User();
    // The two lists run in parallel: 50 rubies (type 1), 2 undo items (type 5) and the ball with
    // id 7 (type 100). For a ball the amount is its id, and AddReward leaves it out, so the ball
    // list stays at the initial three.
    user->AddReward(Reward({1, 5, 100}, {50, 2, 7}), "weekranking");
    EXPECT_EQ(user->Coin(), 50);
    EXPECT_EQ(user->GetItem(kUndo), 5);
    EXPECT_EQ(user->BallList(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SentEvents(), (std::vector<Sent>{{"Reward", {{"ruby", "50"}, {"place", "weekranking"}}}}));
    EXPECT_EQ(user->SaveVersion(), 2) << "each grant saves by itself";
    // An empty bundle grants nothing and so must not save.
    user->AddReward(Reward{}, "cs");
    EXPECT_EQ(user->SaveVersion(), 2);
}

TEST_F(EconomyTest, GainingABallOnlyOnce) {
    UserManager* user = User();
    std::vector<int> gained;
    user->OnBallListChanged.Add([&](int id) { gained.push_back(id); });
    // Ball 2 belongs to a fresh record, so this is refused just like the second attempt at ball 7.
    // The save version of 1 below shows that neither refusal saved.
    EXPECT_FALSE(user->GainBall(2));
    EXPECT_TRUE(user->GainBall(7));
    EXPECT_FALSE(user->GainBall(7));
    EXPECT_EQ(gained, (std::vector<int>{7}));
    EXPECT_EQ(user->BallList(), (std::vector<int>{0, 1, 2, 7}));
    EXPECT_EQ(user->SaveVersion(), 1);
}

TEST_F(EconomyTest, ItemStocksAtTheirEdges) {
    UserData d;
    d.ItemList = {0, 2};  // an older record with fewer stocks
    // Written before User(), because the record is read when the profile is initialised.
    data.Write("MAIN.json", d.ToJson());
    UserManager* user = User();
    EXPECT_FALSE(user->UseItem(0)) << "empty stock";
    EXPECT_FALSE(user->UseItem(3)) << "beyond the list";
    EXPECT_FALSE(user->UseItem(-1));
    EXPECT_EQ(user->GetItem(3), 0);
    // None of the refused uses may save.
    EXPECT_EQ(user->SaveVersion(), 0);

    EXPECT_TRUE(user->UseItem(1));
    EXPECT_EQ(user->GetItem(1), 1);
    // Undo has index 3, beyond the two stocks of this record. The list grows up to that index and
    // the skipped stock at index 2 is filled with 0.
    user->AddItem(kUndo, 2);
    EXPECT_EQ(user->data().ItemList, (std::vector<int>{0, 1, 0, 2}));
    // Indexes outside the four item types are ignored; they must not make the list grow.
    user->AddItem(4, 1);
    user->AddItem(-1, 1);
    EXPECT_EQ(user->data().ItemList, (std::vector<int>{0, 1, 0, 2}));
}

TEST_F(EconomyTest, StarsAreRecordedInStageOrderAndOnlyRise) {
    struct Case {
        int index, star;
        const char* after;  // Star text afterwards
        bool saved;
    };
    // Stage indexes count from 1 and each stage is one digit of the text. Starting from 312, stage
    // 2 may rise from 1 to 3 but not be set to 1 again, and stage 4 is appended because it comes
    // right after the end. Stage 6 would leave a gap, stage 0 does not exist and 12 does not fit
    // in one digit, so these change and save nothing.
    const Case cases[] = {
        {2, 3, "332", true},  {2, 1, "312", false}, {4, 2, "3122", true},
        {6, 3, "312", false}, {0, 3, "312", false}, {1, 12, "312", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << "," << c.star);
        // Drops the UserManager of the previous case, so that User() reads the record written on
        // the next line.
        NewRun();
        data.Write("MAIN.json", R"({"Star":"312"})");
        UserManager* user = User();
        user->SetStar(c.index, c.star);
        EXPECT_EQ(user->data().Star, c.after);
        EXPECT_EQ(user->SaveVersion(), c.saved ? 1 : 0);
        EXPECT_EQ(static_cast<int>(user->StarList().size()), static_cast<int>(std::string(c.after).size()));
    }
    NewRun();
    data.Write("MAIN.json", R"({"Star":"312"})");
    UserManager* user = User();
    // Stages before the first and past the last recorded one read as 0 stars.
    EXPECT_EQ(user->GetStar(0), 0);
    EXPECT_EQ(user->GetStar(4), 0);
    // The sum of the digits, 3 + 1 + 2.
    EXPECT_EQ(user->GetStars(), 6);
}

TEST_F(EconomyTest, StarsOfAFreshRecordStartAtStageOne) {
    UserManager* user = User();
    // With nothing recorded, stage 1 is the next one that can be added, so stage 2 is refused.
    user->SetStar(2, 3);
    EXPECT_FALSE(user->data().Star) << "no gap, and no empty text written for nothing";
    user->SetStar(1, 2);
    EXPECT_EQ(user->data().Star, "2");
    EXPECT_EQ(user->GetStars(), 2);
}

TEST_F(EconomyTest, InterstitialIsNeverDueBelowTheDesignStage) {
    UserManager* user = User();
    int adStage = StageData::InterADStageNumber();
    int percent = StageData::InterADPercentage();
    // These conditions give the test its meaning: there must be a stage below the threshold, and a
    // percentage strictly between 0 and 100 lets both answers occur.
    ASSERT_GT(adStage, 1);
    ASSERT_GT(percent, 0);
    ASSERT_LT(percent, 100);
    user->SetStage(adStage - 1);
    // Many tries are needed, since above the threshold the answer is random and a single false
    // would prove little.
    for (int i = 0; i < 300; ++i) ASSERT_FALSE(user->IsShowAD());
    user->SetStage(adStage);
    int due = 0;
    for (int i = 0; i < 2000; ++i) due += user->IsShowAD() ? 1 : 0;
    // For 2000 independent draws the standard deviation of the share is at most about 0.011, so a
    // tolerance of 0.05 is more than four deviations and chance failures are rare.
    EXPECT_NEAR(due / 2000.0, percent / 100.0, 0.05);
}

TEST(ItemTable, PricesAndRewardTypes) {
    for (int t = 0; t < 4; ++t) EXPECT_EQ(Item::GetCost(static_cast<Item::Type>(t)), 100);
    // NUM and a negative type are no real items and share one price outside the table.
    EXPECT_EQ(Item::GetCost(Item::Type::NUM), 10000);
    EXPECT_EQ(Item::GetCost(static_cast<Item::Type>(-1)), 10000);
    // Reward types 2 to 5 map to the four items. Rubies (1), balls (100) and unknown numbers are
    // no items and give NUM.
    const std::pair<int, Item::Type> map[] = {
        {1, Item::Type::NUM},  {2, Item::Type::Ball},  {3, Item::Type::Clean}, {4, Item::Type::Rocket},
        {5, Item::Type::Undo}, {100, Item::Type::NUM}, {-1, Item::Type::NUM}};
    for (auto [reward, item] : map) EXPECT_EQ(Item::GetTypetWithRewardType(reward), item) << reward;
    EXPECT_STREQ(Item::GetPlace(Item::Type::Undo), "back");
    EXPECT_STREQ(Item::GetPlace(Item::Type::NUM), "");
}

class RewardTest : public ProfileTest {};

TEST_F(RewardTest, ConstructionSkipsNegativeTypesAndMergesOnRequest) {
    // The entry of type -1 is dropped together with its amount 99, so the remaining types and
    // amounts stay paired.
    Reward plain({1, -1, 1, 100, 100, 3}, {10, 99, 5, 7, 7, 2});
    EXPECT_EQ(plain.rewardTypes(), (std::vector<int>{1, 1, 100, 100, 3}));
    // Merging adds the two ruby entries, 10 + 5 = 15. Ball entries stay apart even when equal,
    // because their amount is a ball id and a sum would name another ball.
    Reward merged({1, -1, 1, 100, 100, 3}, {10, 99, 5, 7, 7, 2}, true);
    EXPECT_EQ(merged.rewardTypes(), (std::vector<int>{1, 100, 100, 3}));
    EXPECT_EQ(merged.rewardAmounts(), (std::vector<int>{15, 7, 7, 2}));
    // GetAmountByType adds up the raw amounts of matching entries, for balls as well: 7 + 7.
    EXPECT_EQ(merged.GetAmountByType(RewardType::Ball), 14);
    EXPECT_EQ(merged.GetAmountByType(RewardType::Item_Rocket), 0);
}

TEST_F(RewardTest, ReadingBeyondTheEndAndBallRanges) {
    // 150 counts as a ball type like 100, while GetTypeIndex still returns the raw number.
    Reward r({150, 4}, {3, 1});
    EXPECT_EQ(r.GetType(0), RewardType::Ball);
    EXPECT_EQ(r.GetTypeIndex(0), 150);
    EXPECT_EQ(r.GetType(1), RewardType::Item_Rocket);
    // Reading outside the list is allowed and yields the type Ruby with amount 0. The index -1
    // tells such an entry from a real ruby entry.
    EXPECT_EQ(r.GetType(2), RewardType::Ruby);
    EXPECT_EQ(r.GetTypeIndex(2), -1);
    EXPECT_EQ(r.GetAmount(2), 0);
    EXPECT_EQ(r.GetType(-1), RewardType::Ruby);
}

TEST_F(RewardTest, AddingBundlesMergesTypesAndKeepsEachBallOnce) {
    Reward a({1, 100, 2}, {300, 7, 1});
    Reward b({2, 100, 100, 1, 5}, {2, 7, 9, 50, 1});
    // Entries of the left bundle keep their order and absorb matching types: rubies 300 + 50 =
    // 350, item type 2 1 + 2 = 3. Ball 7 is already there and is not repeated, while ball 9 and
    // type 5 are appended.
    Reward sum = a + b;
    EXPECT_EQ(sum.rewardTypes(), (std::vector<int>{1, 100, 2, 100, 5}));
    EXPECT_EQ(sum.rewardAmounts(), (std::vector<int>{350, 7, 3, 9, 1}));
    Reward fromEmpty = Reward{} + b;
    EXPECT_EQ(fromEmpty.rewardTypes(), b.rewardTypes());
    EXPECT_EQ(fromEmpty.rewardAmounts(), b.rewardAmounts());
}

TEST_F(RewardTest, ReceivedBallsAreThoseAlreadyOwned) {
    // Initialises the profile, whose ball list (0, 1 and 2 when fresh) decides what counts as
    // received.
    User();
    Reward r({1, 100, 100}, {2, 1, 8});
    EXPECT_FALSE(r.IsReceivedReward(0));
    EXPECT_TRUE(r.IsReceivedReward(1));
    EXPECT_FALSE(r.IsReceivedReward(2));
    // An index past the end is reported as not received.
    EXPECT_FALSE(r.IsReceivedReward(5));
    EXPECT_TRUE(r.IsContainsReceivedReward());
    EXPECT_FALSE(Reward({100, 1}, {8, 2}).IsContainsReceivedReward());
}

TEST(CSRewardJson, PackageTypesComeFromTheFirstNameTheCodeContains) {
    // Names match without regard to case and anywhere in the code. GIFT_Item_Ball_x also contains
    // Ball, but must give the item type 2 and not a ball of type 100. Amounts may be text or
    // numbers, and abc reads as 0. Sticker matches no name and ends the list, so the last 100
    // rubies are not taken.
    auto json = nlohmann::json::parse(R"({
        "reward_code": "CPN-1", "reward_memo": "sorry",
        "reward_data": [
            {"reward_code": "item_rocket", "reward_amount": "2"},
            {"reward_code": "GIFT_Item_Ball_x", "reward_amount": 3},
            {"reward_code": "Ball", "reward_amount": "12"},
            {"reward_code": "RUBY", "reward_amount": "abc"},
            {"reward_code": "Sticker", "reward_amount": "1"},
            {"reward_code": "Ruby", "reward_amount": "100"}
        ]})");
    CSReward r(json);
    EXPECT_EQ(r.code, "CPN-1");
    EXPECT_EQ(r.memo, "sorry");
    EXPECT_EQ(r.packages, (std::vector<RewardPackage>{{4, 2}, {2, 3}, {100, 12}, {1, 0}}))
        << "an element naming no type ends the list";
    CSReward copy = r.Copy();
    EXPECT_EQ(copy.code, "CPN-1");
    EXPECT_EQ(copy.packages, r.packages);

    // Missing data, data that is no array and a value that is no object all give an empty package
    // list instead of an exception.
    EXPECT_TRUE(CSReward(nlohmann::json::parse(R"({"reward_code":"A"})")).packages.empty());
    EXPECT_TRUE(CSReward(nlohmann::json::parse(R"({"reward_code":"A","reward_data":"x"})")).packages.empty());
    EXPECT_TRUE(CSReward(nlohmann::json("not an object")).packages.empty());
}

class CSRewardTest : public ProfileTest {
  protected:
    // A server that answers the reward list with `list` and every claim with `claimCode`.
    void Serve(UserManager* user, nlohmann::json list, int listCode = 1, int claimCode = 1) {
        // Both hooks call done before they return, so the tests can check results right after the
        // call without waiting. They record into the fixture's fields, and a second Serve replaces
        // the hooks without resetting those records.
        user->serverHooks.getReward = [this, list, listCode](auto done) {
            ++listRequests;
            done(listCode, list);
        };
        user->serverHooks.receiveReward = [this, claimCode](const std::string& code, auto done) {
            claimed.push_back(code);
            done(claimCode, nlohmann::json::object());
        };
    }
    int listRequests = 0;
    std::vector<std::string> claimed;
};

TEST_F(CSRewardTest, AListWithoutPackagesFailsWithMinusOne) {
    UserManager* user = User();
    // A has no reward_data and B has an empty list. Both are dropped, so the call fails with -1
    // although the server answered with its success code 1.
    Serve(user, nlohmann::json::parse(R"([{"reward_code":"A"},{"reward_code":"B","reward_data":[]}])"));
    int failure = 0;
    user->GetCSReward([] { FAIL() << "nothing to claim"; }, [&](int code) { failure = code; });
    EXPECT_EQ(failure, -1);
    EXPECT_TRUE(user->CSRewardList().empty());
}

TEST_F(CSRewardTest, RewardsAreCachedUntilClaimedAndAServerFailureChangesNothing) {
    UserManager* user = User();
    // B carries no packages and is left out, so the cache holds two rewards, A and C.
    Serve(user, nlohmann::json::parse(R"([
        {"reward_code":"A","reward_memo":"m","reward_data":[{"reward_code":"Ruby","reward_amount":"10"}]},
        {"reward_code":"B","reward_data":[]},
        {"reward_code":"C","reward_data":[{"reward_code":"Item_Undo","reward_amount":"1"}]}])"));
    int ok = 0;
    user->GetCSReward([&] { ++ok; }, [](int) { FAIL(); });
    user->GetCSReward([&] { ++ok; }, [](int) { FAIL(); });
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(listRequests, 1) << "the second call is answered from the cache";
    ASSERT_EQ(user->CSRewardList().size(), 2u);

    CSReward got;
    user->ReceiveCSReward(
        "C", [&](const CSReward& r) { got = r; }, [] { FAIL(); });
    EXPECT_EQ(claimed, (std::vector<std::string>{"C"}));
    EXPECT_EQ(got.code, "C");
    // A successful claim takes C out of the cache and leaves A.
    ASSERT_EQ(user->CSRewardList().size(), 1u);
    bool failed = false;
    user->ReceiveCSReward(
        "Z", [](const CSReward&) { FAIL(); }, [&] { failed = true; });
    EXPECT_TRUE(failed) << "a code not in the cache";

    // From here the server refuses claims with -91. A is still cached, so the request gets as far
    // as the server and the failure comes from its answer.
    Serve(user, nlohmann::json::array(), -1, -91);
    failed = false;
    user->ReceiveCSReward(
        "A", [](const CSReward&) { FAIL(); }, [&] { failed = true; });
    EXPECT_TRUE(failed);
    EXPECT_EQ(user->CSRewardList().size(), 1u) << "a refused claim keeps the reward";
}

TEST_F(CSRewardTest, AnOwnedBallBecomesReplacementRubies) {
    UserManager* user = User();
    // Ball 2 is already owned and turns into 200 rubies, while ball 8 is new and is really added.
    // Item_Sweep is reward type 3, which raises item stock 1 from 3 to 7.
    CSReward r(nlohmann::json::parse(R"({"reward_code":"A","reward_data":[
        {"reward_code":"Ball","reward_amount":"2"},
        {"reward_code":"Ball","reward_amount":"8"},
        {"reward_code":"Item_Sweep","reward_amount":"4"}]})"));
    std::vector<RewardPackage> shown = user->ApplyCSReward(r);
    int replace = StageData::ReplaceBallRuby();
    EXPECT_EQ(replace, 200);
    EXPECT_EQ(shown, (std::vector<RewardPackage>{{1, replace}, {100, 8}, {3, 4}}));
    EXPECT_EQ(user->Coin(), replace);
    EXPECT_EQ(user->BallList(), (std::vector<int>{0, 1, 2, 8}));
    EXPECT_EQ(user->GetItem(1), 7);
}

TEST_F(EconomyTest, BuyingAnUnknownItemOrFewerThanOneIsRefusedAndSpendsNothing) {
    struct Case {
        const char* name;
        int type;
        int number;
    };
    // Covers types past the table, at its end and below zero, then counts below one. A negative
    // count would make the price negative, so it must be refused before any rubies move.
    for (const Case& c : {Case{"unknown type", 7, 1}, Case{"type NUM", 4, 1}, Case{"negative type", -1, 1},
                          Case{"no items", kRocket, 0}, Case{"negative count", kRocket, -3}}) {
        SCOPED_TRACE(c.name);
        // Enough even for the price of 10000 given to unknown types, so a refusal cannot be put
        // down to a lack of rubies.
        UserManager* user = WithRubies(20000);
        const int stock = user->GetItem(kRocket);
        int64_t version = user->SaveVersion();
        EXPECT_FALSE(user->BuyItem(c.type, c.number));
        EXPECT_EQ(user->Coin(), 20000);
        EXPECT_EQ(user->GetItem(kRocket), stock);
        EXPECT_EQ(user->SaveVersion(), version);
        EXPECT_TRUE(SentEvents().empty());
    }
}

TEST_F(EconomyTest, AStarThatIsNoDigitReadsAsNoStars) {
    data.Write("MAIN.json", R"({"Star":"3a2"})");
    UserManager* user = User();
    EXPECT_EQ(user->StarList(), (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(user->GetStars(), 5);
    // The unreadable digit counts as 0, so one star is a rise and replaces the letter in the text.
    user->SetStar(2, 1);
    EXPECT_EQ(user->data().Star, "312");
}

TEST_F(EconomyTest, GrantedRubiesSaturateInsteadOfOverflowing) {
    UserManager* user = WithRubies(2147483000);
    // The exact sum would be 2147488000, which is 4353 above the largest int. The balance stops at
    // that limit instead of wrapping to a negative number.
    user->AddReward(Reward(static_cast<int>(RewardType::Ruby), 5000), "cs");
    EXPECT_EQ(user->Coin(), 2147483647);
    // Later spending counts from the capped balance: 2147483647 - 47.
    user->ModifyRuby(-47, "");
    EXPECT_EQ(user->Coin(), 2147483600);
}
