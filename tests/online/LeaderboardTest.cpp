// Leaderboards against the real server: round information, weekly sums, a round rolling over
// between two submissions with the previous round's top kept, and both boards refreshed.
#ifdef BV_HAVE_SERVER
#include "online/Leaderboard.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online/OnlineFixture.h"
#include "online/ServerManager.h"
#include "profile/TimeManager.h"
#include "profile/UserManager.h"

using nlohmann::json;

class LeaderboardTest : public OnlineTest {
  protected:
    LeaderboardTest() {
        GameServicesSignIn::TestAnswers answers;
        answers.userId = "ranked-player";
        GameServicesSignIn::SetForTests(answers);
    }
    UserManager* SignedIn() {
        UserManager* user = UserManager::Instance();
        user->Initialize();
        user->SignIn();
        // The nickname is part of the condition because the previous round's entry is later
        // compared with it.
        EXPECT_TRUE(Until([user] { return user->IsLoadWithSignin() && !user->Nickname().empty(); }));
        return user;
    }
    /// The game's clock takes the server's time again (after the server's clock moved).
    void SyncClock() {
        TimeManager* clock = TimeManager::Instance();
        clock->Refresh();
        // One second of difference is allowed, since the server's clock may tick between its
        // answer and this comparison.
        EXPECT_TRUE(Until(
            [&] { return clock->IsConnected() && std::llabs(clock->serverTime() - server.Now()) <= 1; }));
    }
};

TEST_F(LeaderboardTest, AWeeklyRoundRollsOverBetweenTwoSubmissions) {
    UserManager* user = SignedIn();
    SyncClock();
    bool ready = false;
    user->GetLeaderboardInfo([&] { ready = true; }, nullptr);
    ASSERT_TRUE(Until([&] { return ready; }));
    ASSERT_TRUE(user->WeelyLeaderboard());
    const int round = user->WeelyLeaderboard()->round();
    EXPECT_EQ(user->ManuallyLeaderboard()->startTime(), Leaderboard::kNoStart);
    EXPECT_FALSE(user->ManuallyLeaderboard()->IsTimeOver());
    EXPECT_TRUE(user->IsLeaderboardUpdate(ServerManager::Weekly));

    user->UpdateLeaderboard(ServerManager::Weekly, 30);
    ASSERT_TRUE(Until([&] { return user->LeaderboardWeeklyScore() == 30; }));
    EXPECT_EQ(user->LeaderboardVersion(), round);
    // Nothing waits for this submission here; its score of 7 is checked on the refreshed board at
    // the end.
    user->UpdateLeaderboard(ServerManager::Manually, 7);

    // The week ends; the next submission finds the new round first.
    server.advance = user->WeelyLeaderboard()->endTime() - server.Now() + server.advance + 5;
    // The server's clock has jumped past the round's end, but the game judges IsTimeOver by its
    // own clock, which must catch up first.
    SyncClock();
    EXPECT_TRUE(user->WeelyLeaderboard()->IsTimeOver());
    // Starts from true, so the false expected below can only come from the rollover.
    user->SetOldReceiveable(true);
    user->UpdateLeaderboard(ServerManager::Weekly, 12);
    // The sum must be 12, not 30 + 12 = 42: the old round's score is not carried into the new one.
    ASSERT_TRUE(Until(
        [&] { return user->LeaderboardVersion() == round + 1 && user->LeaderboardWeeklyScore() == 12; }));
    EXPECT_FALSE(user->OldReceiveable()) << "the previous round's reward is offered again";
    ASSERT_TRUE(user->PreviousLeaderboard());
    ASSERT_EQ(user->PreviousLeaderboard()->userList.size(), 1u);
    EXPECT_EQ(user->PreviousLeaderboard()->userList[0].score, 30);
    EXPECT_EQ(user->PreviousLeaderboard()->userList[0].nickName, user->Nickname());
    EXPECT_EQ(user->PreviousLeaderboard()->myData->position, 1);

    bool refreshed = false;
    user->GetLeaderBoardData([&] { refreshed = true; }, nullptr);
    ASSERT_TRUE(Until([&] { return refreshed; }));
    ASSERT_EQ(user->WeelyLeaderboard()->userList.size(), 1u);
    EXPECT_EQ(user->WeelyLeaderboard()->userList[0].score, 12) << "a new round's board";
    // The end of the week leaves the star board alone, so the 7 sent before the rollover is still
    // there.
    ASSERT_EQ(user->ManuallyLeaderboard()->userList.size(), 1u);
    EXPECT_EQ(user->ManuallyLeaderboard()->userList[0].score, 7);
    EXPECT_EQ(user->ManuallyLeaderboard()->myData->position, 1);
}

// Of the four entries two survive: the second keeps its place although its rank is a string and
// its user_data is unreadable, which only empties the nickname. The entry without a rank and the
// bare string are dropped.
TEST(LeaderboardEntries, UnreadableEntriesAreSkippedAndAnEmptyOwnEntryKeepsTheLastOne) {
    Leaderboard board(3, 100, 200);
    board.RefreshUser(json::parse(R"([
        {"rank": 1, "score": 90, "user_data": "{\"nickname\":\"Ace\",\"national_code\":\"KR\"}"},
        {"rank": "2", "score": 80, "user_data": "not json"},
        {"score": 70},
        "junk"
    ])"),
                      json::parse(R"({"rank": 2, "score": 80, "user_data": "{}"})"));
    ASSERT_EQ(board.userList.size(), 2u);
    EXPECT_EQ(board.userList[0].nickName, "Ace");
    EXPECT_EQ(board.userList[0].nationalCode, "KR");
    EXPECT_EQ(board.userList[1].position, 2);
    EXPECT_EQ(board.userList[1].nickName, "");
    EXPECT_EQ(board.myData->position, 2);
    // The list is replaced as a whole, even by an empty one, while an empty own entry leaves
    // myData untouched.
    board.RefreshUser(json::array(), json::object());
    EXPECT_TRUE(board.userList.empty());
    EXPECT_EQ(board.myData->position, 2) << "no own entry in the answer keeps the previous one";
}
#endif
