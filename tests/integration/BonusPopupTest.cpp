// The gift popup over an open stage, on the corrected clock of a real time server on loopback:
// the hourly gift and the three rewarded adverts of a UTC day, through the advert stand-in. The
// device clock is moved on to show that changing the device's date helps neither.

#include <gtest/gtest.h>

#include <string>

#include "app/Adapter.h"
#include "engine/core/GameObject.h"
#include "platform/AdvertService.h"
#include "platform/DeviceClock.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "profile/TimeManager.h"
#include "profile/UserManager.h"
#include "stage/bot/FormAnswerer.h"
#include "support/LoopbackHttpServer.h"
#include "support/RealTimePump.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"
#include "ui/BonusPopup.h"
#include "ui/Localization.h"
#include "ui/RewardPopup.h"
#include "ui/UIManager.h"

namespace {
constexpr int64_t kDay = 86400;
constexpr int64_t kTenOClock = 1767002400;  // 2025-12-29 10:00:00 UTC

class BonusPopupTest : public StageTest {
  protected:
    BonusPopupTest() {
        DeviceClock::SetForTests(kTenOClock * 1000);
        Reachability::SetForTests(true);
        Settings::SetForTests("timeServerHost", server.url("/"));
        Settings::SetForTests("advertStartSeconds", 0.1);
        Settings::SetForTests("advertLoadSeconds", 0.2);
        Settings::SetForTests("advertRewardedSeconds", 0.5);
    }
    ~BonusPopupTest() override {
        app.reset();
        Settings::Reload();
        Reachability::SetForTests(std::nullopt);
        DeviceClock::ResetForTests();
    }

    void OpenStage() {
        AddMap(1, StageMapText(11, {{4, 8, 1100, 30}}, 10));
        Open(1);
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
        user = UserManager::Instance();
        clock = TimeManager::Instance();
    }
    /// The time server answers `unixSeconds` from now on and the clock asks it again.
    void ServerSays(int64_t unixSeconds) {
        server.Set("/ts", {200, std::to_string(unixSeconds)});
        clock->Refresh();
        ASSERT_TRUE(PumpUntil(*app, [this] { return !clock->isRequesting(); }));
        ASSERT_TRUE(clock->IsConnected());
        ASSERT_EQ(clock->serverTime(), unixSeconds);
    }
    BonusPopup* OpenPopup() {
        engine::GameObject* go = UIManager::Instance()->ShowPopup(BonusPopup::kName);
        return go ? go->GetComponent<BonusPopup>() : nullptr;
    }
    /// Closes the reward popup a grant opened (so the next grant opens it afresh).
    void CloseRewards() {
        UIScreen* top = UIManager::Instance()->PeekPopup();
        auto* rewards = top ? top->GetComponent<RewardPopup>() : nullptr;
        ASSERT_NE(rewards, nullptr);
        EXPECT_EQ(rewards->shownLines(), 1);
        rewards->close();
        app->RunFrames(2);
    }

    LoopbackHttpServer server;
    UserManager* user = nullptr;
    TimeManager* clock = nullptr;
};
}  // namespace

TEST_F(BonusPopupTest, TheHourlyGiftComesBackAnHourLaterOnTheCorrectedClockOnly) {
    OpenStage();
    server.Set("/ts", {503, ""});
    BonusPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // No answer from the time server: nothing can be taken.
    EXPECT_FALSE(popup->hourlyAvailable());
    int rubies = user->Coin();
    popup->rewardedBtnCallback();
    EXPECT_EQ(user->Coin(), rubies);

    ServerSays(kTenOClock);
    EXPECT_TRUE(popup->hourlyAvailable()) << "the clock's refresh refreshes the popup";
    popup->rewardedBtnCallback();
    EXPECT_EQ(user->Coin(), rubies + BonusPopup::kHourGiftRuby);
    EXPECT_EQ(user->BonusTimeStamp(), kTenOClock);
    CloseRewards();
    EXPECT_FALSE(popup->hourlyAvailable());
    popup->rewardedBtnCallback();
    EXPECT_EQ(user->Coin(), rubies + BonusPopup::kHourGiftRuby) << "taken once";

    // Moving the device's date on two days changes nothing.
    DeviceClock::AdvanceForTests(2 * kDay * 1000);
    popup->refresh();
    EXPECT_FALSE(popup->hourlyAvailable());
    popup->rewardedBtnCallback();
    EXPECT_EQ(user->Coin(), rubies + BonusPopup::kHourGiftRuby);

    // One second short of the hour on the server's clock: still waiting; on the hour: due.
    ServerSays(kTenOClock + BonusPopup::kGiftIntervalSeconds - 1);
    EXPECT_FALSE(popup->hourlyAvailable());
    ServerSays(kTenOClock + BonusPopup::kGiftIntervalSeconds);
    EXPECT_TRUE(popup->hourlyAvailable());
    popup->rewardedBtnCallback();
    EXPECT_EQ(user->Coin(), rubies + 2 * BonusPopup::kHourGiftRuby);
    EXPECT_EQ(user->BonusTimeStamp(), kTenOClock + BonusPopup::kGiftIntervalSeconds);
}

TEST_F(BonusPopupTest, TheThirdAdvertOfAUtcDayIsTheLastUntilTheServersMidnight) {
    OpenStage();
    ServerSays(kTenOClock);
    Adapter::Instance()->GetTcfStringCheck();  // starts the advert service
    ASSERT_TRUE(app->RunUntil([] { return AdvertService::Get()->IsRewardedReady(); }, 3.f));
    BonusPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    const std::string adsLeft = Localization::Instance()->GetText(BonusPopup::kAdsLeftText);
    EXPECT_EQ(popup->counterLabel(), adsLeft + "\n3/3");
    int rubies = user->Coin();
    for (int watched = 1; watched <= UserManager::kDailyADCount; ++watched) {
        SCOPED_TRACE(watched);
        ASSERT_TRUE(app->RunUntil([popup] { return popup->advertButtonUsable(); }, 3.f))
            << "the next advert loads and the button comes back";
        popup->adBtnCallback();
        EXPECT_FALSE(popup->advertButtonUsable()) << "one advert at a time";
        ASSERT_TRUE(AdvertService::Get()->panel());
        ASSERT_TRUE(
            app->RunUntil([this, rubies, watched] { return user->Coin() == rubies + 10 * watched; }, 3.f));
        EXPECT_EQ(user->ADCount(), UserManager::kDailyADCount - watched);
        ASSERT_TRUE(FormAnswerer::Press(AdvertService::kCloseButton));
        app->RunFrames(3);
        CloseRewards();
    }
    EXPECT_FALSE(popup->advertAvailable());
    EXPECT_EQ(popup->counterLabel(), adsLeft + "\n0/3");
    app->RunFrames(60);  // the next advert has loaded, but none is left today
    EXPECT_TRUE(AdvertService::Get()->IsRewardedReady());
    EXPECT_FALSE(popup->advertButtonUsable());
    popup->adBtnCallback();
    EXPECT_FALSE(AdvertService::Get()->panel());

    // A new device day does not refill; the server's next UTC day does.
    DeviceClock::AdvanceForTests(kDay * 1000);
    popup->refresh();
    EXPECT_EQ(user->ADCount(), 0);
    EXPECT_FALSE(popup->advertAvailable());
    int64_t midnight = (kTenOClock / kDay + 1) * kDay;
    ServerSays(midnight - 1);
    EXPECT_EQ(user->ADCount(), 0);
    ServerSays(midnight);
    EXPECT_TRUE(popup->advertAvailable());
    EXPECT_EQ(popup->counterLabel(), adsLeft + "\n3/3");
    EXPECT_TRUE(popup->advertButtonUsable());
    EXPECT_EQ(user->Coin(), rubies + 10 * UserManager::kDailyADCount);
}
