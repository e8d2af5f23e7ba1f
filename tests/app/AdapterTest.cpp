// The platform bridge over the local advert, consent and cross-promotion stand-ins, headless: scene
// changes with and without an interstitial, the rewarded cycle, revenue and item-use analytics,
// and the numbered messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Adapter.h"
#include "app/AnalyticsUtility.h"
#include "app/AppHooks.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "platform/AdvertService.h"
#include "platform/CrossPromotion.h"
#include "platform/DataFolder.h"
#include "platform/DeviceTools.h"
#include "platform/GameServicesSignIn.h"
#include "platform/PlayerPrefs.h"
#include "platform/Settings.h"
#include "platform/WebPage.h"
#include "stage/GameServices.h"
#include "stage/bot/FormAnswerer.h"
#include "support/TempDir.h"

namespace {
using Params = std::vector<std::pair<std::string, std::string>>;

// Searches from the back, so the newest event of that name is found when several were sent. The
// pointer leads into the list AnalyticsUtility keeps and must not be used after ClearSent. It is
// null when no event matches, so callers check it before reading parameters.
const AnalyticsUtility::Event* lastEvent(const std::string& name) {
    const auto& sent = AnalyticsUtility::Sent();
    auto it = std::find_if(sent.rbegin(), sent.rend(), [&](const auto& e) { return e.name == name; });
    return it == sent.rend() ? nullptr : &*it;
}
}  // namespace

// Gives each test its own data folder, application and starting scene. The two members at the
// bottom are built before the constructor's body runs, data first and then app, so the body can
// use the folder's path and load scenes.
class AdapterTest : public ::testing::Test {
  protected:
    AdapterTest() {
        // The folder is set before the two reloads so that preferences and settings are read from
        // the test's own folder.
        DataFolder::SetPath(data.path());
        PlayerPrefs::Reload();
        Settings::Reload();
        // Short times keep the tests quick: 0.1 s to start and 0.2 s to load fit well inside the 2
        // s that Started() allows. The rewarded countdown stays at a full second, so a test can
        // still close the advert before it ends.
        Settings::SetForTests("advertStartSeconds", 0.1);
        Settings::SetForTests("advertLoadSeconds", 0.2);
        Settings::SetForTests("advertRewardedSeconds", 1.0);
        AnalyticsUtility::ClearSent();
        WebPage::ClearRequested();
        GameServices::Install();
        // The start-up's automatic sign-in is accepted at once, without its panel.
        GameServicesSignIn::SetPanel(nullptr);
        // The scenes are empty, as the tests look at their names alone. TestGame is the one whose
        // name contains "Game", which the item-use test depends on.
        for (const char* name : {"A", "B", "C", "TestGame"}) engine::SceneManager::Register(name, [] {});
        engine::SceneManager::LoadSceneNow("A");
    }
    // The application goes first, while the test's folder is still set, so that anything its
    // teardown stores lands there. The hooks are emptied because a test may have left lambdas in
    // them that refer to its local variables.
    ~AdapterTest() override {
        app.reset();
        PlayerPrefs::Save();
        PlayerPrefs::Reload();
        Settings::Reload();
        DataFolder::SetPath({});
        AppHooks::Get() = {};
    }

    /// The advert service started with consent, both adverts loaded.
    Adapter* Started() {
        // GetTcfStringCheck sets the advert service going, and frames then run until both adverts
        // are ready. The checks are EXPECT, not ASSERT, because gtest's fatal macros need a
        // function returning void; after a failure here the calling test therefore carries on.
        Adapter* adapter = Adapter::Instance();
        adapter->GetTcfStringCheck();
        AdvertService* ads = AdvertService::Get();
        EXPECT_TRUE(
            app->RunUntil([ads] { return ads->IsInterstitialReady() && ads->IsRewardedReady(); }, 2.f));
        EXPECT_TRUE(adapter->IsADInitialized);
        return adapter;
    }
    std::string Scene() const { return engine::SceneManager::GetActiveSceneName(); }
    // A failed ASSERT leaves this helper but not the test that called it. The three frames give
    // the press time to take effect before the caller looks at the result.
    void Press(const char* button) {
        ASSERT_TRUE(FormAnswerer::Press(button)) << button;
        app->RunFrames(3);
    }

    TempDir data;
    std::unique_ptr<engine::Application> app =
        std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
};

TEST_F(AdapterTest, AChangeWithAnInterstitialShowsItFirstAndDropsASecondRequest) {
    Adapter* adapter = Started();
    // Taken just before the request, so that the length of the wait can be measured below.
    const double asked = engine::Time::realtimeAsDouble();
    adapter->ChangeScene("B", true);
    EXPECT_TRUE(adapter->isWaitingChanged());
    EXPECT_TRUE(AdvertService::Get()->panel()) << "AD_FULL showed the interstitial";
    // The capture starts after the first request, so the "dropped" message can come from the
    // second one alone.
    engine::LogCapture cap;
    adapter->ChangeScene("C", false);
    EXPECT_TRUE(cap.Contains("dropped"));
    // Waits for any scene other than A, so that a wrong change to C is caught by the next check at
    // once and does not run into the time limit.
    ASSERT_TRUE(app->RunUntil([this] { return Scene() != "A"; }, 2.f));
    EXPECT_EQ(Scene(), "B");
    // The change is noticed at a frame boundary, so the measured wait may be off by a frame. The
    // tolerance is one and a half frames at 60 a second, or 25 ms.
    EXPECT_NEAR(engine::Time::realtimeAsDouble() - asked, Adapter::kAdFullWaitSeconds, 1.5 / 60.0);
    EXPECT_FALSE(adapter->isWaitingChanged());
    app->RunFrames(30);
    EXPECT_EQ(Scene(), "B") << "the dropped change never happens";

    // The advert stays over the new scene until it is closed; closing counts it.
    EXPECT_TRUE(AdvertService::Get()->panel());
    EXPECT_EQ(PlayerPrefs::GetInt("STAT_AD_INTER_COUNT", 0), 0);
    Press(AdvertService::kCloseButton);
    EXPECT_EQ(PlayerPrefs::GetInt("STAT_AD_INTER_COUNT", 0), 1);
    // Its revenue went to the analytics and the attribution services.
    const AnalyticsUtility::Event* impression = lastEvent("ad_impression");
    ASSERT_TRUE(impression);
    // The whole list is compared, so the order of the parameters and the text form of the value
    // count too.
    EXPECT_EQ(impression->parameters, (Params{{"ad_platform", AnalyticsUtility::kAdPlatform},
                                              {"ad_source", AdvertService::kNetworkName},
                                              {"ad_unit_name", "local-inter"},
                                              {"ad_format", "INTER"},
                                              {"value", "0.002"},
                                              {"currency", "USD"}}));
    EXPECT_TRUE(lastEvent(AnalyticsUtility::kAttributionEvent));
}

TEST_F(AdapterTest, AChangeWithoutAnAdvertIsImmediateAndOneAskingForAnAdvertWaitsEvenWhenNoneIsReady) {
    // Both cases start from A, since the previous pass ended in B. Without an advert one frame is
    // enough to reach B; with one asked for, the scene is still A after that frame.
    for (bool showAd : {false, true}) {
        SCOPED_TRACE(showAd);
        engine::SceneManager::LoadSceneNow("A");
        Adapter* adapter = Adapter::Instance();  // the advert service never started: nothing is ready
        adapter->ChangeScene("B", showAd);
        app->RunFrames(1);
        EXPECT_EQ(Scene(), showAd ? "A" : "B");
        // With the frame above this makes 32 frames, about 0.53 s at 60 a second.
        // Adapter::kAdFullWaitSeconds must stay below that for the second case to pass.
        app->RunFrames(31);
        EXPECT_EQ(Scene(), "B");
        EXPECT_FALSE(AdvertService::Get()->panel());
    }
}

TEST_F(AdapterTest, TheRewardedCycleGrantsOnlyWhenTheRewardWasEarned) {
    Adapter* adapter = Started();
    int firstHandler = 0, grants = 0;
    adapter->Send(MESSAGE::AD_REWARD_RECEIVE, [&] { ++firstHandler; });
    adapter->Send(MESSAGE::AD_REWARD_RECEIVE, [&] { ++grants; });  // replaces the first
    int loaded = 0;
    // The listener is added after Started() has loaded the first advert, so the count covers later
    // loads alone. The test object serves as the key for removing it at the end.
    adapter->AdRewardLoadedEvent.Add([&] { ++loaded; }, this);

    // Closed before the countdown ends: nothing.
    adapter->Send(MESSAGE::AD_REWARD_SHOW, std::string("timereward"));
    EXPECT_EQ(adapter->currentRewardAdCase, "timereward");
    ASSERT_TRUE(AdvertService::Get()->panel());
    // Twenty frames are about a third of a second, well short of the one-second countdown.
    app->RunFrames(20);
    Press(AdvertService::kCloseButton);
    // Ten frames are more than the two a real grant takes, so a late payment would show up here.
    app->RunFrames(10);
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("STAT_AD_REWARD_COUNT", 0), 0);

    // The next one loads again (and says so), is watched to the end and pays once, two frames
    // after the reward.
    ASSERT_TRUE(app->RunUntil([] { return AdvertService::Get()->IsRewardedReady(); }, 2.f));
    EXPECT_EQ(loaded, 1);
    adapter->Send(MESSAGE::AD_REWARD_SHOW, std::string("timereward"));
    // The wait stops on the frame in which the reward is counted. Stepping one frame at a time
    // from there pins the delay exactly: grants reads 0, then 0, then 1. The advert is still open
    // at that point, so the payment does not depend on closing it.
    ASSERT_TRUE(app->RunUntil([] { return PlayerPrefs::GetInt("STAT_AD_REWARD_COUNT", 0) == 1; }, 2.f));
    EXPECT_EQ(grants, 0);
    app->RunFrames(1);
    EXPECT_EQ(grants, 0);
    app->RunFrames(1);
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(firstHandler, 0);
    const AnalyticsUtility::Event* ad = lastEvent("AD");
    ASSERT_TRUE(ad);
    // The size is a fatal check because the lines below index the list. For the last two entries
    // just the names are compared, not the values.
    ASSERT_EQ(ad->parameters.size(), 4u);
    EXPECT_EQ(ad->parameters[0], (std::pair<std::string, std::string>{"place", "timereward"}));
    EXPECT_EQ(ad->parameters[1], (std::pair<std::string, std::string>{"adcount", "1"}));
    EXPECT_EQ(ad->parameters[2].first, "stage");
    EXPECT_EQ(ad->parameters[3].first, "playtime_stack");
    // Closing after the reward must not pay a second time.
    Press(AdvertService::kCloseButton);
    EXPECT_EQ(grants, 1);
    // The listener refers to the local variable loaded, so it has to go before the test returns.
    adapter->AdRewardLoadedEvent.RemoveAll(this);
}

TEST_F(AdapterTest, LeavingAStageReportsItsItemUseOnlyWhenItemsWereUsed) {
    struct Case {
        // The stage number comes first, then the counts reported as balladd, back, lineclear and
        // rocket. A count of 0 is left out of the event: {7, 1, 0, 2, 0} gives stage 7, balladd 1
        // and lineclear 2.
        StageItemUse use;
        Params expected;  // empty: no event
    };
    const Case cases[] = {
        {{7, 0, 0, 0, 0}, {}},
        {{7, 1, 0, 2, 0}, {{"stage", "7"}, {"balladd", "1"}, {"lineclear", "2"}}},
        {{9, 3, 1, 1, 4},
         {{"stage", "9"}, {"balladd", "3"}, {"back", "1"}, {"lineclear", "1"}, {"rocket", "4"}}},
    };
    int left = 0;
    AppHooks::Get().leaveStage = [&] { ++left; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use.stage);
        AnalyticsUtility::ClearSent();
        engine::SceneManager::LoadSceneNow("TestGame");
        // The lambda refers to the table row, which lives until the test ends.
        AppHooks::Get().runningStageItems = [&c] { return std::optional<StageItemUse>(c.use); };
        // An unusual time scale shows that ChangeScene sets it back to 1 within the call, as no
        // frame runs before the check. The ItemUse event is looked for at the same moment, so it
        // too must be sent within the call.
        engine::Time::SetTimeScale(3.f);
        Adapter::Instance()->ChangeScene("B", false);
        EXPECT_EQ(engine::Time::timeScale(), 1.f);
        const AnalyticsUtility::Event* use = lastEvent("ItemUse");
        if (c.expected.empty()) {
            EXPECT_FALSE(use);
        } else {
            ASSERT_TRUE(use);
            EXPECT_EQ(use->parameters, c.expected);
        }
        // Lets the change to B finish before the next pass loads TestGame again.
        app->RunFrames(2);
    }
    // One call for each case, including the first, which sent no event: the hook does not depend
    // on items having been used.
    EXPECT_EQ(left, 3);
    // Outside a "Game" scene nothing is reported.
    AnalyticsUtility::ClearSent();
    // The hook still returns the last case, with its counts above 0, so it is the scene's name
    // that keeps the event from being sent.
    engine::SceneManager::LoadSceneNow("A");
    Adapter::Instance()->ChangeScene("B", false);
    EXPECT_FALSE(lastEvent("ItemUse"));
}

TEST_F(AdapterTest, MessagesReachTheirServices) {
    Adapter* adapter = Adapter::Instance();
    AdvertService* ads = AdvertService::Get();
    // Before the advert service started, banner and medium rectangle are ignored.
    adapter->Send(MESSAGE::AD_BANNER_SHOW);
    adapter->Send(MESSAGE::AD_MIDDLE_SHOW);
    EXPECT_FALSE(ads->isBannerShowing() || ads->isMRecShowing());
    Started();
    adapter->Send(MESSAGE::AD_BANNER_SHOW);
    adapter->Send(MESSAGE::AD_MIDDLE_SHOW);
    EXPECT_TRUE(ads->isBannerShowing() && ads->isMRecShowing());
    // The banner's revenue is reported; the medium rectangle's callbacks do nothing.
    EXPECT_EQ(lastEvent("ad_impression")->parameters[3].second, "BANNER");
    // The banner and the medium rectangle are both showing, yet one impression was sent.
    EXPECT_EQ(AnalyticsUtility::Count("ad_impression"), 1);
    adapter->Send(MESSAGE::AD_BANNER_HIDE);
    adapter->Send(MESSAGE::AD_MIDDLE_HIDE);
    EXPECT_FALSE(ads->isBannerShowing() || ads->isMRecShowing());

    adapter->Send(MESSAGE::HELP);
    adapter->Send(MESSAGE::PRIVACY_POLICY);
    adapter->Send(MESSAGE::WITHDRAWAL);
    adapter->Send(MESSAGE::REVIEW);
    // Comparing the whole list checks the order of the four messages and that no other page was
    // asked for; the constructor emptied it.
    EXPECT_EQ(WebPage::Requested(),
              (std::vector<std::string>{Settings::GetString("helpUrl"), Settings::GetString("privacyUrl"),
                                        Settings::GetString("withdrawalUrl"),
                                        "https://store.example.invalid/apps/com.brickvolley.game"}));
    // The constructor does not empty the list of shared texts, so the check is made against its
    // size beforehand.
    const size_t shares = DeviceTools::Shared().size();
    adapter->Send(MESSAGE::SHARE);
    ASSERT_EQ(DeviceTools::Shared().size(), shares + 1);
    EXPECT_EQ(DeviceTools::Shared().back(), std::string(Adapter::kProductName) + "\ncom.brickvolley.game");

    // MOREGAME with no scene does nothing; with one, its page leads there when closed.
    adapter->Send(MESSAGE::MOREGAME, std::string());
    EXPECT_FALSE(CrossPromotion::Get()->page());
    adapter->Send(MESSAGE::MOREGAME, std::string("C"));
    ASSERT_TRUE(CrossPromotion::Get()->page());
    // The store button opens the page but leaves the scene alone; the change to C waits for the
    // close button.
    Press(CrossPromotion::kStoreButton);
    EXPECT_EQ(WebPage::Requested().back(), "https://store.example.invalid/apps/com.brickvolley.game");
    EXPECT_EQ(Scene(), "A");
    Press(CrossPromotion::kCloseButton);
    EXPECT_EQ(Scene(), "C");
}

TEST_F(AdapterTest, OnlyPlainAddressesAndIdentifiersLeaveTheGame) {
    EXPECT_TRUE(WebPage::IsOpenable("https://help.example.invalid/a?b=c"));
    // Refused in turn: a file scheme, a script scheme, a space inside the address, text that
    // begins like a command option, and a line break at the end.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.invalid/a b",
                            "-n https://x", "https://x.invalid/\n"})
        EXPECT_FALSE(WebPage::Open(bad)) << bad;
    // The first identifier holds a semicolon and a space, the second a slash. Dots are allowed
    // between the parts, as in com.brickvolley.game.
    EXPECT_FALSE(CrossPromotion::Get()->OpenStorePage("com.game;rm -rf"));
    EXPECT_FALSE(CrossPromotion::IsPlainIdentifier("../x"));
}
