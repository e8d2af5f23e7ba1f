// The online popups in a stage, against the real server: both rankings with a hundred players on
// the recycling list and their cache, the previous round's reward claimed once, the nickname
// change with its rules and refusals, the withdrawal and its cancellation, the sign-in panel,
// and the result popup's submissions.
#ifdef BV_HAVE_SERVER
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "online/AccountRemoveCancelPopup.h"
#include "online/AccountRemovePopup.h"
#include "online/Leaderboard.h"
#include "online/OnlineFixture.h"
#include "online/RankingPopup.h"
#include "online/RankingRewardPopup.h"
#include "online/RenamePopup.h"
#include "online/ServerManager.h"
#include "online/UIScrollObject_Rank.h"
#include "online/UIVerticalScroll_Rank.h"
#include "profile/Preferences.h"
#include "profile/TimeManager.h"
#include "profile/UserManager.h"
#include "stage/bot/FormAnswerer.h"
#include "stage/data/DataManager.h"
#include "stage/data/StageData.h"
#include "stage/field/BlockData.h"
#include "stage/screen/ResultPopup.h"
#include "ui/LoadingPanel.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UIManager.h"

using nlohmann::json;

// Plays one signed-in player in stage 1 against the real server and opens the popups by name
// through UIManager. Other players are written straight into the server's storage, while the
// player's own actions go through UserManager or a popup's callbacks. Answers come back over later
// frames, so tests wait with Until, NoticeSays or Shows before they read a result. GameScene,
// StageData and the cancel popup hold static state that outlives a test, so the fixture resets it
// at both ends.
class OnlinePopupsTest : public OnlineTest {
  protected:
    static constexpr const char* kPlayer = "popup-player";

    // The server gets one banned word, which the nickname test runs into. IsActive must be false
    // before EnterPlay, which waits for it to become true and would otherwise return before the
    // scene is ready.
    OnlinePopupsTest() : OnlineTest(R"({"bannedWords": ["badword"]})") {
        GameScene::IsActive = false;
        StageData::Reset();
        SignInAs(kPlayer);
    }
    // The body runs before the base destructor ends the engine. CurrencyStage goes back to -1
    // because EnterPlay has set it to 1 and no engine restart would undo a static.
    ~OnlinePopupsTest() override {
        GameScene::IsActive = false;
        GameScene::CurrencyStage = -1;
        StageData::Reset();
        AccountRemoveCancelPopup::MainString.clear();
    }
    static void SignInAs(const std::string& userId) {
        GameServicesSignIn::TestAnswers answers;
        answers.userId = userId;
        GameServicesSignIn::SetForTests(answers);
    }
    /// In stage 1, signed in, reconciled, with the round information.
    UserManager* SignedInInPlay() {
        UserManager* user = UserManager::Instance();
        user->Initialize();
        // The scene comes before the sign-in, so its screens and popups are loaded by the time an
        // answer may need one.
        EnterPlay();
        user->SignIn();
        EXPECT_TRUE(Until([user] { return user->IsLoadWithSignin() && !user->Nickname().empty(); }));
        bool ready = false;
        user->GetLeaderboardInfo([&] { ready = true; }, nullptr);
        EXPECT_TRUE(Until([&] { return ready; }));
        return user;
    }
    /// Player i of `count` others: "Player{i}", weekly 10000 - 2i, stars 5000 - i; odd ones from KR.
    void FillBoards(int count, int64_t weeklyRound) {
        // Going through the storage saves a hundred sign-ups over the network and puts the rows in
        // place before the function returns.
        auto& storage = server.storage();
        for (int i = 1; i <= count; ++i) {
            auto account = storage.CreateAccount("filler-" + std::to_string(i), server.Now());
            const std::string nickname = "Player" + std::to_string(i);
            storage.SetNickname(account.id, nickname);
            // The server keeps the entry as a string of JSON text, hence the dump. Player1 gets
            // KR, Player2 an empty country code.
            const std::string entry =
                json{{"nickname", nickname}, {"national_code", i % 2 ? "KR" : ""}}.dump();
            // Player1 scores 9998 and Player100 scores 9800. The steps of two leave the odd scores
            // free, so a test can put its own player between two others without a tie.
            storage.SubmitScore("weekly", weeklyRound, account.id, 10000 - 2 * i, entry, server.Now());
            // The star board's round is asked from the storage, while the weekly one has to match
            // the round the game knows and is passed in.
            storage.SubmitScore("manually", storage.ManualRound("manually"), account.id, 5000 - i, entry,
                                server.Now());
        }
    }
    /// The game's clock takes the server's time again (after the server's clock moved).
    void SyncClock() {
        TimeManager* clock = TimeManager::Instance();
        clock->Refresh();
        EXPECT_TRUE(Until(
            [&] { return clock->IsConnected() && std::llabs(clock->serverTime() - server.Now()) <= 1; }));
    }
    template <class T>
    T* Show(const char* name) {
        UIManager* ui = UIManager::Instance();
        ui->ShowPopup(name);
        // Two frames let the popup run its opening before the caller reads it.
        app->RunFrames(2);
        // The result is null when the popup found is not a T, so callers assert it before use.
        return dynamic_cast<T*>(ui->FindPopup(name));
    }
    // A current notice may exist without being on screen, so it counts only while active and
    // enabled.
    static NoticePopup* ShownNotice() {
        NoticePopup* n = NoticePopup::Current();
        return n && n->isActiveAndEnabled() ? n : nullptr;
    }
    static std::string TextOf(int id) { return Localization::Instance()->GetText(id); }
    /// Waits for a shown notice with text `id` (its main text begins with it).
    bool NoticeSays(int id) {
        return Until([id] {
            NoticePopup* n = ShownNotice();
            // Searching backwards from position 0 can match only at the very start, so a notice
            // that adds words after the text still passes.
            return n && n->mainText().rfind(TextOf(id), 0) == 0;
        });
    }
    static UIScrollObject_Rank* Row(RankingPopup* popup, int index) {
        // Takes the entry's index in the list, counted from 0, so place 6 is index 5.
        return dynamic_cast<UIScrollObject_Rank*>(popup->list()->rowOf(index));
    }
    /// The popup has renewed from fresh data with `rows` rows.
    bool Shows(RankingPopup* popup, int rows) {
        // Both conditions are needed: rows from earlier data could already make up the count while
        // a new fetch is still running.
        return Until([&] { return !popup->loadingPanel()->isActive() && popup->shownCount() == rows; });
    }
};

// Follows one ranking popup through the weekly tab, the star tab, a reopening within the cache
// time and one after it. The player is the 101st on the weekly board, so the last filler falls off
// the hundred shown.
TEST_F(OnlinePopupsTest, BothRankingsShowAHundredPlayersOnRecycledRowsWithTheOwnRowAndACache) {
    UserManager* user = SignedInInPlay();
    FillBoards(100, user->WeelyLeaderboard()->round());
    // Player5 has 9990 and Player6 has 9988, so 9989 takes place 6 and moves Player6 down to place
    // 7.
    user->UpdateLeaderboard(ServerManager::Weekly, 9989);  // between Player5 and Player6
    ASSERT_TRUE(Until([&] { return user->LeaderboardWeeklyScore() == 9989; }));
    // Marks the previous round's reward as already claimed, so no reward popup opens over the
    // ranking.
    user->SetOldReceiveable(true);

    auto* popup = Show<RankingPopup>(RankingPopup::kName);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(Shows(popup, 100)) << "the board's top hundred";
    EXPECT_EQ(popup->selectedType(), ServerManager::Weekly);
    EXPECT_TRUE(popup->tabOn(ServerManager::Weekly));
    EXPECT_FALSE(popup->tabOn(ServerManager::Manually));
    UIScrollObject_Rank* first = Row(popup, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->positionText(), "1");
    EXPECT_EQ(first->nicknameText(), "Player1");
    // 10000 - 2 * 1 = 9998, shown with a thousands separator.
    EXPECT_EQ(first->scoreText(), "9,998");
    EXPECT_EQ(first->rankIcon(), 0);
    EXPECT_FALSE(first->typeBadgeShown()) << "the badge is the star ranking's";
    // Place 6 is the player: the current nickname, not the stored entry.
    UIScrollObject_Rank* mine = Row(popup, 5);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->nicknameText(), user->Nickname());
    // The entry right after the player's own; places this far down share the last icon instead of
    // one of their own.
    UIScrollObject_Rank* seventh = Row(popup, 6);
    ASSERT_TRUE(seventh);
    EXPECT_EQ(seventh->positionText(), "7");
    EXPECT_EQ(seventh->rankIcon(), UIScrollObject_Rank::kRankIconCount - 1) << "the plain icon";
    EXPECT_EQ(popup->myRow()->positionText(), "6");
    EXPECT_EQ(popup->myRow()->scoreText(), "9,989");
    EXPECT_LT(popup->list()->rowObjectCount(), 20) << "rows are recycled, not one per entry";

    // The star tab: the player has no stars entry, so the placeholder.
    popup->ManuallyBtnCallback();
    // Two frames and no wait for the network: opening the popup has already fetched both boards,
    // so switching tabs only redraws the rows.
    app->RunFrames(2);
    EXPECT_TRUE(popup->tabOn(ServerManager::Manually));
    EXPECT_EQ(popup->shownCount(), 100) << "from the cache";
    EXPECT_FALSE(popup->loadingPanel()->isActive());
    UIScrollObject_Rank* top = Row(popup, 0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->scoreText(), "4,999");
    EXPECT_TRUE(top->typeBadgeShown());
    // The player has sent a weekly score only, so the star board holds no entry of theirs.
    EXPECT_EQ(popup->myRow()->positionText(), UIScrollObject_Rank::kPlaceholderPosition);
    EXPECT_EQ(popup->myRow()->scoreText(), "0");

    // Within five minutes of the refresh a reopening asks nothing; after them it fetches again.
    popup->ExitBtnCallback();
    app->RunFrames(2);
    // Kept as the base for dating the refresh back further down.
    const int64_t refreshed = user->WeelyLeaderboard()->refreshTime;
    popup = Show<RankingPopup>(RankingPopup::kName);
    EXPECT_EQ(popup->shownCount(), 100);
    EXPECT_FALSE(popup->loadingPanel()->isActive());
    popup->ExitBtnCallback();
    // Dating the refresh back to one second past the cache time stands in for a wait of five
    // minutes.
    user->WeelyLeaderboard()->refreshTime = refreshed - RankingPopup::kCacheSeconds - 1;
    popup = Show<RankingPopup>(RankingPopup::kName);
    // The panel is up as soon as the popup has opened, which tells a new fetch from a cached
    // reopening.
    EXPECT_TRUE(popup->loadingPanel()->isActive());
    ASSERT_TRUE(Shows(popup, 100));
    // The bound lies one second above the backdated value, so only a refresh time written by the
    // new fetch passes.
    EXPECT_GT(user->WeelyLeaderboard()->refreshTime, refreshed - RankingPopup::kCacheSeconds);
}

// The test never asks for the round information itself, so it can only come from the game's own
// routine.
TEST_F(OnlinePopupsTest, ThePeriodicRoutineFetchesTheRoundInformationAfterASignIn) {
    UserManager* user = UserManager::Instance();
    user->Initialize();
    user->SignIn();
    ASSERT_TRUE(Until([user] { return user->IsLoadWithSignin(); }));
    // Checked right after the sign-in, to show that signing in alone does not bring the
    // information.
    EXPECT_FALSE(user->IsLeaderboardInitialized());
    // The limit is wider than the usual ten seconds, since the routine first has to come round and
    // then wait for its answer.
    ASSERT_TRUE(Until([user] { return user->IsLeaderboardInitialized(); }, std::chrono::milliseconds(15000)));
    ASSERT_TRUE(user->WeelyLeaderboard());
    EXPECT_GT(user->WeelyLeaderboard()->endTime(), user->WeelyLeaderboard()->startTime());
}

// The player never signs in, so no round information can arrive and the popup has to give up by
// itself.
TEST_F(OnlinePopupsTest, WithoutRoundInformationTheRankingShowsTheNetworkNoticeWithinFiveSeconds) {
    UserManager* user = UserManager::Instance();
    user->Initialize();
    EnterPlay();
    auto* popup = Show<RankingPopup>(RankingPopup::kName);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->loadingPanel()->isActive());
    EXPECT_EQ(popup->shownCount(), 0);
    EXPECT_EQ(popup->myRow()->positionText(), UIScrollObject_Rank::kPlaceholderPosition);
    ASSERT_TRUE(NoticeSays(static_cast<int>(Text::ERROR_NETWORK)));
    // The wait for the notice allows ten seconds, so the popup's own, shorter limit is checked on
    // the time its panel was shown.
    EXPECT_LE(popup->loadingPanel()->shownTime(), RankingPopup::kLoadMaxSeconds);
}

// Two players finish a round, the week ends, and the reward is first left, then claimed, then
// looked for once more. OldReceiveable carries the state: false while the reward is open, true
// once it is claimed.
TEST_F(OnlinePopupsTest, ThePreviousRoundsRewardIsOfferedUntilClaimedAndGrantedOnce) {
    UserManager* user = SignedInInPlay();
    SyncClock();
    const int64_t round = user->WeelyLeaderboard()->round();
    // Player1 gets 9998 in the round, far above the player's 40, which fixes the player at place
    // 2.
    FillBoards(1, round);
    user->UpdateLeaderboard(ServerManager::Weekly, 40);  // second behind Player1
    ASSERT_TRUE(Until([&] { return user->LeaderboardWeeklyScore() == 40; }));
    const RankingTable* band = DataManager::Instance()->GetRankingData(2);
    ASSERT_TRUE(band) << "the shipped table rewards place 2";
    // The amount is read from the table, so the check follows the shipped data instead of a number
    // written here.
    const int rubyReward = band->Reward_.GetAmountByType(RewardType::Ruby);

    // The week ends; the new round's first refresh offers the old round's reward.
    server.advance = user->WeelyLeaderboard()->endTime() - server.Now() + 5;
    // Without the new time the game would still count the old round as running and see no
    // rollover.
    SyncClock();
    ASSERT_TRUE(user->WeelyLeaderboard()->IsTimeOver());
    bool refreshed = false;
    // Here a refresh of the weekly board, not a submission, finds the new round. It moves the
    // version on by one and opens the old round's reward.
    user->GetLeaderBoardData(
        ServerManager::Weekly, [&] { refreshed = true; }, nullptr);
    ASSERT_TRUE(Until([&] { return refreshed; }));
    EXPECT_EQ(user->LeaderboardVersion(), round + 1);
    EXPECT_FALSE(user->OldReceiveable());

    UIManager* ui = UIManager::Instance();
    auto* ranking = Show<RankingPopup>(RankingPopup::kName);
    ASSERT_TRUE(ranking);
    // The reward popup comes up on top of the ranking in a later frame, so the test waits until
    // the topmost popup carries its name.
    ASSERT_TRUE(Until([&] {
        return ui->PeekPopup() && ui->PeekPopup()->gameObject()->name() == RankingRewardPopup::kName;
    }));
    auto* reward = dynamic_cast<RankingRewardPopup*>(ui->PeekPopup());
    // Only two players scored in the old round, so only two places are filled.
    EXPECT_EQ(reward->shownSlots(), 2);
    EXPECT_EQ(reward->slot(0)->nicknameText(), "Player1");
    EXPECT_EQ(reward->slot(1)->nicknameText(), user->Nickname());
    ASSERT_TRUE(reward->ownRowShown());
    ASSERT_TRUE(reward->reward());

    // Leaving without confirming changes nothing; the next renewal offers it again.
    const int coins = user->Coin();
    // Closing is not claiming: the flag stays false and the balance stays as it was.
    reward->ExitBtnCallback();
    EXPECT_FALSE(user->OldReceiveable());
    EXPECT_EQ(user->Coin(), coins);
    // The ranking is still open underneath, and renewing it makes the same check for an open
    // reward as opening it does.
    ranking->renew();
    ASSERT_TRUE(Until([&] {
        return ui->PeekPopup() && ui->PeekPopup()->gameObject()->name() == RankingRewardPopup::kName;
    }));
    // Confirming sets the flag, adds the rubies and puts the popup with the granted items on top.
    dynamic_cast<RankingRewardPopup*>(ui->PeekPopup())->ConfirmBtnCallback();
    EXPECT_TRUE(user->OldReceiveable());
    EXPECT_EQ(user->Coin(), coins + rubyReward);
    auto* shown = dynamic_cast<RewardPopup*>(ui->PeekPopup());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->shownLines(), band->Reward_.Count());
    // The item popup has to go, or it would still be the topmost one when the last check looks for
    // the ranking.
    shown->closeWithoutSound();
    ranking->renew();
    // The absence of a popup cannot be waited for, so thirty frames give a second offer time to
    // show up.
    app->RunFrames(30);
    EXPECT_EQ(ui->PeekPopup(), ranking) << "claimed once";
    EXPECT_EQ(user->Coin(), coins + rubyReward);
}

// The typing rules are checked on the field alone, then each way a change can be refused, and last
// a change that succeeds. The balance shows at each stage whether a ruby was taken.
TEST_F(OnlinePopupsTest, TheNicknameKeepsItsRulesWhileTypingAndCostsRubiesOnlyWhenTheServerAgrees) {
    UserManager* user = SignedInInPlay();
    auto* rename = Show<RenamePopup>(RenamePopup::kName);
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->shownNickname(), user->Nickname());
    engine::InputField* field = rename->input();

    // One edit: the text before it, the text the field is then given, and what the field must hold
    // afterwards.
    struct Typing {
        const char* before;
        const char* after;
        const char* kept;
    } cases[] = {
        {"", "Abc123", "Abc123"},
        {"Abc123", "Abc123 ", "Abc123"},                       // a space is undone
        {"Abc123", "Abc123\xed\x95\x9c", "Abc123"},            // so is a Hangul letter
        {"Abc", "Abc1234567890", "Abc1234567890"},             // 13 characters
        {"Abc1234567890", "Abc1234567890x", "Abc1234567890"},  // a 14th is undone
        {"ab", "abx-y!", "ab"},                                // a paste with one bad character, whole
        {"abc", "ab", "ab"},                                   // deleting is fine
    };
    for (const Typing& t : cases) {
        field->SetTextWithoutNotify(t.before);
        // The silent set raises no event, so the popup is told by hand what the last accepted text
        // is. The next SetText is then judged against it, and a refused text falls back to it.
        rename->OnValueChanged(t.before);
        field->SetText(t.after);
        EXPECT_EQ(field->text(), t.kept) << t.after;
    }
    // Ending the edit with a bad name empties the field instead of going back to the last accepted
    // text.
    rename->OnEndEdit("bad name");
    EXPECT_EQ(field->text(), "");

    // The current nickname, and too few rubies, send nothing and charge nothing.
    user->ModifyRuby(99 - user->Coin(), "test");
    field->SetText("Newname1");
    // The balance was set to exactly 99, one ruby below the price of 100, with a nickname that
    // would otherwise pass.
    rename->ConfirmBtnCallback();
    // The panel goes up as soon as a request starts, so its absence right after the press means
    // nothing was sent.
    EXPECT_FALSE(rename->loadingPanel()->isActive());
    // With 301 rubies the price is no obstacle, so only the unchanged nickname can stop this
    // request.
    user->ModifyRuby(301 - user->Coin(), "test");
    field->SetText(user->Nickname());
    rename->ConfirmBtnCallback();
    EXPECT_FALSE(rename->loadingPanel()->isActive());

    // Refusals: taken (-2) and not allowed (-3).
    auto other = server.storage().CreateAccount("someone-else", server.Now());
    // The name is given to another account in the storage, so the refusal comes from the server
    // and not from a rule of the popup.
    server.storage().SetNickname(other.id, "Taken1");
    const std::string before = user->Nickname();
    field->SetText("Taken1");
    rename->ConfirmBtnCallback();
    EXPECT_TRUE(rename->loadingPanel()->isActive());
    ASSERT_TRUE(NoticeSays(static_cast<int>(Text::NICKNAME_FAIL_EXIST)));
    // The notice is dismissed so that the next wait meets only the new one.
    ShownNotice()->okBtnCallback();
    // The banned word sits inside a longer name, so the server must look for it as a part and not
    // only as a whole name.
    field->SetText("Mybadword");
    rename->ConfirmBtnCallback();
    ASSERT_TRUE(NoticeSays(static_cast<int>(Text::NICKNAME_FAIL_BANNED)));
    ShownNotice()->okBtnCallback();
    EXPECT_EQ(user->Nickname(), before);
    // Two refused requests have cost nothing.
    EXPECT_EQ(user->Coin(), 301);

    field->SetText("Newname1");
    rename->ConfirmBtnCallback();
    ASSERT_TRUE(NoticeSays(static_cast<int>(Text::NICKNAME_SUCCESS)));
    EXPECT_EQ(user->Nickname(), "Newname1");
    EXPECT_EQ(rename->shownNickname(), "Newname1");
    // 301 - 100 = 201: one charge, for the one change the server accepted.
    EXPECT_EQ(user->Coin(), 201);
    EXPECT_EQ(server.storage().FindAccount(kPlayer)->nickname, "Newname1");
}

// Walks through both sides of a withdrawal: the typed word that unlocks it, the request that ends
// the run, and the next run, where the same player takes it back.
TEST_F(OnlinePopupsTest, WithdrawalWaitsForTheWordAndAWithdrawnAccountCanCancelIt) {
    UserManager* user = SignedInInPlay();
    auto* remove = Show<AccountRemovePopup>(AccountRemovePopup::kName);
    ASSERT_TRUE(remove);
    const std::string word = AccountRemovePopup::ConfirmWord();
    ASSERT_FALSE(word.empty());
    EXPECT_FALSE(remove->removeActive());
    // A space before, a space after and a missing first byte: the word has to match exactly,
    // without trimming.
    for (const std::string& typed : {" " + word, word + " ", word.substr(1)}) {
        remove->input()->SetText(typed);
        EXPECT_FALSE(remove->removeActive()) << typed;
        // The callback is called although the button is inactive, so it must check the word
        // itself.
        remove->RemoveBtnCallback();
        EXPECT_FALSE(remove->loadingPanel()->isActive()) << typed;
    }
    remove->input()->SetText(word);
    EXPECT_TRUE(remove->removeActive());
    // The back key reports true whether or not the popup closes, so the popup's own state tells
    // the two cases apart.
    EXPECT_TRUE(remove->backkey());
    EXPECT_FALSE(remove->isActiveAndEnabled()) << "the back key closes while nothing runs";
    remove = Show<AccountRemovePopup>(AccountRemovePopup::kName);
    EXPECT_EQ(remove->input()->text(), "") << "opened afresh";
    remove->input()->SetText(word);
    remove->RemoveBtnCallback();
    EXPECT_TRUE(remove->loadingPanel()->isActive());
    EXPECT_TRUE(remove->backkey());
    EXPECT_TRUE(remove->isActiveAndEnabled()) << "not while the request runs";
    // A successful withdrawal ends the game, so the quit request is the sign that the answer has
    // come.
    ASSERT_TRUE(Until([&] { return app->isQuitting(); }));
    // A time above 0 marks the account as withdrawn; cancelling sets it back to 0.
    EXPECT_GT(server.storage().FindAccount(kPlayer)->outTime, 0);
    EXPECT_FALSE(Preferences::HasKey(Preferences::QRV_TOKEN)) << "the preferences are cleared";

    // The next start: signing in meets the withdrawn account and offers to cancel.
    NewRun();
    SignInAs(kPlayer);
    user = UserManager::Instance();
    user->Initialize();
    // The scene must be in play before the sign-in, whose answer opens a popup.
    EnterPlay();
    user->SignIn();
    UIManager* ui = UIManager::Instance();
    ASSERT_TRUE(Until([&] {
        UIScreen* top = ui->PeekPopup();
        return top && top->gameObject()->name() == AccountRemoveCancelPopup::kName;
    }));
    auto* cancel = dynamic_cast<AccountRemoveCancelPopup*>(ui->PeekPopup());
    // Text 79 with the request and the deletion dates.
    EXPECT_TRUE(std::regex_search(cancel->message(), std::regex(R"(\d{4}-\d{2}-\d{2}[^]*\d{4}-\d{2}-\d{2})")))
        << cancel->message();
    // The key is taken but closes nothing, so the popup can be left only by a choice.
    EXPECT_TRUE(cancel->backkey());
    EXPECT_TRUE(cancel->isActiveAndEnabled()) << "the player must choose";
    cancel->CancelBtnCallback();
    EXPECT_TRUE(cancel->loadingPanel()->isActive());
    // The test does not sign in again: the popup does so itself once the cancellation is through,
    // and closes after that.
    ASSERT_TRUE(Until([&] { return ServerManager::Instance()->IsSignIn(); }));
    ASSERT_TRUE(Until([&] { return !cancel->isActiveAndEnabled(); })) << "closes after the sign-in";
    EXPECT_EQ(server.storage().FindAccount(kPlayer)->outTime, 0);
    EXPECT_FALSE(user->IsConnectLeavedFlag());
}

// First refuses and then accepts on the panel, and checks that a later run finds the same player
// without it.
TEST_F(OnlinePopupsTest, TheSignInPanelNamesThePlayerAndItsAnswerDecides) {
    // The fixed answers from the fixture have to go, or they would decide the sign-in in place of
    // the panel.
    GameServicesSignIn::SetForTests(std::nullopt);
    GameServicesSignIn::SetPanel(GameServicesSignIn::LocalPanel());
    UserManager* user = UserManager::Instance();
    user->Initialize();
    EnterPlay();
    int answers = 0;
    bool last = false;
    user->OnSignIn.Add([&](bool ok) {
        // The counter tells the two attempts apart: the first wait ends at 1, the second at 2.
        ++answers;
        last = ok;
    });
    auto panelButton = [](const char* name) -> engine::GameObject* { return engine::GameObject::Find(name); };

    user->SignIn();
    // The panel appears some frames after the call, so its button is looked up by name until it
    // exists.
    ASSERT_TRUE(Until([&] { return panelButton(GameServicesSignIn::kCancelButton) != nullptr; }));
    FormAnswerer::Press(GameServicesSignIn::kCancelButton);
    ASSERT_TRUE(Until([&] { return answers == 1; }));
    EXPECT_FALSE(last);
    EXPECT_FALSE(ServerManager::Instance()->IsSignIn());
    EXPECT_EQ(panelButton(GameServicesSignIn::kCancelButton), nullptr) << "the panel went";

    user->SignIn();
    ASSERT_TRUE(Until([&] { return panelButton(GameServicesSignIn::kAcceptButton) != nullptr; }));
    FormAnswerer::Press(GameServicesSignIn::kAcceptButton);
    ASSERT_TRUE(Until([&] { return answers == 2; }));
    EXPECT_TRUE(last);
    const std::string id = user->UserID();
    EXPECT_FALSE(id.empty());

    // The same data folder is the same player on the next run.
    NewRun();
    // With neither a panel nor fixed answers, the id can come only from what the first run left in
    // the data folder.
    GameServicesSignIn::SetPanel(nullptr);
    user = UserManager::Instance();
    user->Initialize();
    user->SignIn();
    ASSERT_TRUE(Until([&] { return ServerManager::Instance()->IsSignIn(); }));
    EXPECT_EQ(ServerManager::Instance()->UserID(), id);
}

// Opens the result popup on a won stage and reads both scores from the server's storage, so the
// rows themselves are checked and not just the game's view of them.
TEST_F(OnlinePopupsTest, AFirstClearSubmitsTheStarsAndTheStagesBlocks) {
    UserManager* user = SignedInInPlay();
    GameScene* g = GameScene::Instance();
    // The stage played is the one the player has reached, which makes this a first clear.
    ASSERT_EQ(g->m_stageNumber, user->Stage());
    g->isFail = false;
    g->m_score = g->m_targetScore * 10;  // three stars
    // The number of blocks is what the weekly submission must carry, so it is read before the
    // popup opens.
    const int blocks = BlockData::TotalCount;
    ASSERT_GT(blocks, 0);
    // Showing the popup is enough to send both submissions; no button is pressed.
    UIManager::Instance()->ShowPopup(ResultPopup::kName);
    const int64_t accountId = server.storage().FindAccount(kPlayer)->id;
    const int64_t round = user->WeelyLeaderboard()->round();
    auto scoreOn = [&](const char* code, int64_t r) -> int64_t {
        auto own = server.storage().RankOf(code, r, accountId);
        // With no row yet the answer is -1, which cannot equal a block count above 0, so the waits
        // below go on until a row is stored.
        return own ? own->score : -1;
    };
    ASSERT_TRUE(Until([&] { return scoreOn("weekly", round) == blocks; }));
    ASSERT_TRUE(Until(
        [&] { return scoreOn("manually", server.storage().ManualRound("manually")) == user->GetStars(); }));
    // The local sum grows once the answer is back, which may be after the server stored the row.
    EXPECT_TRUE(Until([&] { return user->LeaderboardWeeklyScore() == blocks; }));
}
#endif
