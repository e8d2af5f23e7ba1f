// The real start-up, headless: "00_Intro" with its services, waits and forms, "04_Loading" and the
// hand-over into "02_Game", with a fresh data folder per test and restarts that keep it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Adapter.h"
#include "app/AddressableManager.h"
#include "app/AnalyticsUtility.h"
#include "app/AppHooks.h"
#include "app/IntroScene.h"
#include "app/LoadingScene.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/AdvertService.h"
#include "platform/ConsentService.h"
#include "platform/DataFolder.h"
#include "platform/DeviceTools.h"
#include "platform/GameServicesSignIn.h"
#include "platform/PlayerPrefs.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/GameServices.h"
#include "stage/bot/FormAnswerer.h"
#include "stage/data/StageData.h"
#include "stage/field/Map.h"
#include "support/TempDir.h"
#include "ui/AgreePopup.h"

// Fixture for whole start-ups. When a test body begins, the application exists and the services
// are installed, but no scene is loaded yet, so the test can still change the hooks, settings,
// locale or profile before it calls Launch. Much of that state is static and outlives the
// application, which is why both the destructor and Restart put parts of it back by hand.
class StartupTest : public ::testing::Test {
  protected:
    // The data folder is set before the reloads, so that preferences and settings are read for the
    // temporary folder and not for the one before. Start comes last, because the application has
    // to be built with the locale and the network override already in place.
    StartupTest() {
        DataFolder::SetPath(data.path());
        PlayerPrefs::Reload();
        Settings::Reload();
        StageData::Reset();
        Reachability::SetForTests(false);  // the clock asks no server
        DeviceTools::SetLocaleForTests("en_US.UTF-8");
        AnalyticsUtility::ClearSent();
        Start();
    }
    // The application goes first, while the data folder still points at the temporary directory,
    // so that whatever it writes on its way out lands there. The overrides are undone after that;
    // they are process-wide and would otherwise leak into the next test.
    ~StartupTest() override {
        app.reset();
        PlayerPrefs::Save();
        PlayerPrefs::Reload();
        Settings::Reload();
        StageData::Reset();
        DeviceTools::SetLocaleForTests(std::nullopt);
        Reachability::SetForTests(std::nullopt);
        DataFolder::SetPath({});
        // Tests put lambdas in here that capture their own locals by reference. Those locals are
        // gone once the test body has ended, so the hooks must not outlive it.
        AppHooks::Get() = {};
        GameScene::CurrencyStage = -1;
        LoadingScene::StageOverride = -1;
    }

    /// A new process on the same data folder, up to the first scene load.
    void Start() {
        // A static keeps its value when the application is destroyed, which a real new process
        // would not see. Without this line a restart would carry the stage of the previous run
        // along, and the saved state would not be put to the test.
        GameScene::CurrencyStage = -1;
        app = std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
        AddressableManager::Prefetch(app->assets());  // as the game does: decoding on other threads
        // Fills the hooks that the start-up reads. A test that wants its own services or sign-in
        // therefore sets them after Start or Restart and before Launch.
        GameServices::Install();
        // The start-up's automatic sign-in is accepted at once, without its panel.
        GameServicesSignIn::SetPanel(nullptr);
    }
    // The old application is destroyed before the new one is built, and the preferences go through
    // the disk, so that the next run sees what was really stored. The sent events are cleared too,
    // so counts after a restart tell of the new run alone. Locale and settings overrides are left
    // as the test set them.
    void Restart() {
        app.reset();
        PlayerPrefs::Save();
        PlayerPrefs::Reload();
        AnalyticsUtility::ClearSent();
        Start();
    }
    // Loads the intro at once but runs none of the sequence by itself; the RunUntil helpers below
    // supply the frames.
    bool Launch() { return engine::SceneManager::LoadSceneNow(IntroScene::kSceneName); }

    // Returns false when the time runs out first, so a start-up that hangs fails its assertion
    // instead of blocking the run.
    bool RunUntilScene(const std::string& name, float seconds = 10.f) {
        return app->RunUntil([&name] { return engine::SceneManager::GetActiveSceneName() == name; }, seconds);
    }
    // Ready means that a stage exists and is IDLE. A stage that is already idle satisfies this at
    // once, so after a scene change the test has to wait for the new scene first.
    bool RunUntilStageWaits(float seconds = 15.f) {
        return app->RunUntil(
            [] {
                // There is no stage while the intro and the loading scene run, so a null instance
                // just means to keep waiting.
                GameScene* g = GameScene::Instance();
                return g && g->status() == GameStatus::IDLE;
            },
            seconds);
    }
    /// Presses a button of the UI like a finger would, and lets the press land.
    void Press(const std::string& button) {
        // A failed ASSERT leaves this helper only; the calling test goes on, and its later checks
        // fail as well.
        ASSERT_TRUE(FormAnswerer::Press(button)) << button << " is not on screen";
        app->RunFrames(3);
    }
    // Replaces the whole profile file. The temporary stream closes at the end of the statement, so
    // the text is on file before the next line runs. Call it before Launch, with no started game
    // that could write its own profile over it.
    void WriteProfile(const std::string& json) {
        std::ofstream(std::filesystem::path(data.path()) / "MAIN.json") << json;
    }

    // Compares without a tolerance, so it suits colours that were assigned from a constant and not
    // ones that were blended.
    static bool Same(engine::Color a, engine::Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }

    // Declared before the application, because members are destroyed in reverse order and the
    // folder has to outlast the game that uses it.
    TempDir data;
    std::unique_ptr<engine::Application> app;
};

// Three runs share one data folder: a fresh one that opens stage 1, one that continues at stage 2,
// and one whose profile is replaced by hand and opens stage 5.
TEST_F(StartupTest, AFirstStartReachesStageOneAndProgressSurvivesARestart) {
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilStageWaits());
    UserManager* user = UserManager::Instance();
    ASSERT_TRUE(user && user->IsInitialization());
    EXPECT_EQ(GameScene::Instance()->m_stageNumber, 1);
    EXPECT_EQ(AnalyticsUtility::Count("First_Login"), 1);
    EXPECT_EQ(AnalyticsUtility::Count("Load_Ci"), 1);
    // Entering the stage counted a try, which is saved at once.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data.path()) / "MAIN.json"));
    // Progress is set directly instead of being played. The test asks for no profile save here, so
    // the next run has to find the stage and the stars without one.
    user->SetStar(1, 3);
    user->SetStage(2);

    Restart();
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilStageWaits());
    EXPECT_EQ(GameScene::Instance()->m_stageNumber, 2);
    EXPECT_EQ(UserManager::Instance()->GetStar(1), 3);
    // Once per device.
    EXPECT_EQ(AnalyticsUtility::Count("First_Login"), 0);
    EXPECT_EQ(AnalyticsUtility::Count("Load_Ci"), 0);

    // A profile holding only the stage opens that stage.
    Restart();
    WriteProfile(R"({"Stage":5})");
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilStageWaits());
    EXPECT_EQ(GameScene::Instance()->m_stageNumber, 5);
}

// The slow service becomes ready 40 frames after the launch. After 20 frames the sequence must
// still be held, and after 20 + 30 = 50 it must have gone on to the first-login event and the
// sign-in.
TEST_F(StartupTest, ServicesStartInOrderAndTheWaitHoldsTheSequenceUntilTheyAreReady) {
    std::vector<std::string> order;
    int readyAfter = 0;
    AppHooks::Get().services = {
        {"first", [&] { order.push_back("first"); }, nullptr},
        {"slow", [&] { order.push_back("slow"); }, [&] { return engine::Time::frameCount() >= readyAfter; }},
        {"last", [&] { order.push_back("last"); }, nullptr},
    };
    AppHooks::Get().signIn = [&] { order.push_back("sign-in"); };
    // The lambda reads this variable by reference, so the frame can be chosen here, right before
    // the launch from which the 40 frames count.
    readyAfter = engine::Time::frameCount() + 40;
    ASSERT_TRUE(Launch());
    app->RunFrames(20);
    // "last" has started although "slow" is not ready: the services are all started one after the
    // other, and the waiting comes afterwards. A null ready function means there is nothing to
    // wait for.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "slow", "last"}));
    EXPECT_EQ(AnalyticsUtility::Count("First_Login"), 0) << "the sequence went past a service that waits";
    app->RunFrames(30);
    EXPECT_EQ(order.back(), "sign-in");
    EXPECT_EQ(AnalyticsUtility::Count("First_Login"), 1);
    EXPECT_TRUE(RunUntilScene(LoadingScene::kGameScene));
}

// The order is read from the installed hooks without running them. The two runs after that differ
// only in the cloud start: in the first it stalls and the stage must open regardless, in the
// second it completes.
TEST_F(StartupTest, TheGameServicesStartInTheirOrderAndTheCloudStartIsNotAwaited) {
    std::vector<std::string> names;
    for (const StartupService& s : AppHooks::Get().services) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"server connection", "cross-promotion", "cloud services",
                                               "screen", "profile", "assets", "catalogue", "localisation",
                                               "audio", "effects", "clock"}));
    // Restores the normal answers in its destructor, so they come back even when an ASSERT leaves
    // the test early.
    struct Answers {
        Answers() {
            GameServicesSignIn::TestAnswers a;
            a.cloudInitStalls = true;
            GameServicesSignIn::SetForTests(a);
        }
        ~Answers() { GameServicesSignIn::SetForTests(std::nullopt); }
    };
    {
        // The inner scope ends before the restart, so the second run starts with the normal
        // answers again.
        Answers stalls;
        ASSERT_TRUE(Launch());
        ASSERT_TRUE(RunUntilStageWaits());
        EXPECT_TRUE(GameServicesSignIn::IsActivated());
        EXPECT_EQ(GameServicesSignIn::CloudEnvironment(), "");
    }
    Restart();
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilScene(LoadingScene::kSceneName));
    EXPECT_EQ(GameServicesSignIn::CloudEnvironment(), "production");
}

// The stage's opening copies the shipped pointer tables into a fresh data folder (each write
// flushed to the disk); the intro's settling time and the loading scene's wait do that work
// ahead, so the opening finds it done.
TEST_F(StartupTest, ThePointerTablesTheStageOpensWithAreCopiedAheadOfItsOpening) {
    const std::filesystem::path folder = GameScene::PATH_POINTER_TABLE();
    // Counts the entries of the folder. The folder may not exist at first; with an error code the
    // iterator then becomes the end iterator instead of throwing, and the count is 0.
    auto copies = [&folder] {
        std::error_code ec;
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            ++n;
        return n;
    };
    // Counts the addresses that begin with the pointer table key: rfind with position 0 can match
    // only at the very start, and the comparison adds 1 or 0.
    size_t shipped = 0;
    for (const std::string& key : app->assets().GetAddresses("default"))
        shipped += key.rfind(GameScene::ADDRESSBLE_KEY_POINTER_TABLE, 0) == 0;
    // With no shipped table the final comparison would be 0 against 0 and prove nothing.
    ASSERT_GT(shipped, 0u);
    ASSERT_TRUE(Launch());
    auto opened = [] { return engine::SceneManager::GetActiveSceneName() == LoadingScene::kGameScene; };
    // Stops at whichever comes first, a copied file or the stage scene. If the stage scene is not
    // active at that moment, the copying began ahead of it.
    ASSERT_TRUE(app->RunUntil([&] { return copies() > 0 || opened(); }, 10.f));
    EXPECT_FALSE(opened()) << "nothing was written ahead of the opening";
    ASSERT_TRUE(RunUntilStageWaits());
    EXPECT_EQ(copies(), shipped);
}

// Start-up makes every "default" picture's sprite but reads a picture's pixels only when it is
// drawn: headless, the stage opens with none of the block pictures read; a window reads them
// during the loading scene's wait (DecodePictures), ahead of the first volley.
TEST_F(StartupTest, TheStageOpensWithoutReadingItsPicturesUntilTheyAreDrawn) {
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilStageWaits());
    auto& store = app->assets();
    // A sprite that fails to load or has no texture adds 0. A result equal to the number of
    // addresses therefore also shows that each sprite was made and has its texture.
    auto unread = [&store] {
        int n = 0;
        for (const std::string& address : store.GetAddresses("BlockSprite")) {
            auto sprite = store.Load<engine::Sprite>(address);
            n += sprite && sprite->texture && !sprite->texture->decoded();
        }
        return n;
    };
    const int blocks = static_cast<int>(store.GetAddresses("BlockSprite").size());
    // Keeps the comparisons below from passing on an empty or badly shrunken label.
    ASSERT_GE(blocks, 48);
    EXPECT_EQ(unread(), blocks);
    AddressableManager* am = AddressableManager::Instance();
    ASSERT_TRUE(am);
    EXPECT_TRUE(am->DecodePictures(0.0));  // no time: nothing read, some left
    EXPECT_EQ(unread(), blocks);
    // The argument is a time budget and the result tells whether pictures are left. A minute is
    // ample for all of them, so false is expected along with a count of 0.
    EXPECT_FALSE(am->DecodePictures(60.0));
    EXPECT_EQ(unread(), 0);
}

TEST_F(StartupTest, AServiceThatNeverReportsReadyIsLoggedAtTheLimitAndTheGameStillStarts) {
    // The limit of 1.5 s leaves room for both checks: after 60 frames, about 1.0 s, the wait is
    // still on and nothing is logged, and the stage is still reached well within the 15 s of
    // RunUntilStageWaits.
    Settings::SetForTests("startupReadySeconds", 1.5);
    AppHooks::Get().services.push_back({"stuck service", [] {}, [] { return false; }});
    engine::LogCapture cap;
    ASSERT_TRUE(Launch());
    app->RunFrames(60);  // a second: still waiting
    EXPECT_FALSE(cap.Contains("stuck service"));
    ASSERT_TRUE(RunUntilStageWaits());
    EXPECT_TRUE(cap.Contains("stuck service did not report ready within 1.5 s"));
}

// One run with the stored value 1 and one with 0 share a counter. Only the first may sign in, so
// the total is 1.
TEST_F(StartupTest, NoAutomaticSignInAfterASignOut) {
    int signIns = 0;
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        // Restart comes before the preference and the hook are set, because it reloads the one and
        // installs the other again.
        Restart();
        PlayerPrefs::SetInt("QRV_SIGNIN", stored);
        AppHooks::Get().signIn = [&] { ++signIns; };
        ASSERT_TRUE(Launch());
        ASSERT_TRUE(RunUntilScene(LoadingScene::kSceneName));
    }
    EXPECT_EQ(signIns, 1);
}

// Walks through the agreement button by button: confirming with none given stores nothing, one
// agreement is not enough, and with both the confirm button takes its active colour and stores the
// answer.
TEST_F(StartupTest, AKoreanDeviceAgreesOnceThroughTheAgreementScene) {
    DeviceTools::SetLocaleForTests("ko_KR.UTF-8");
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilScene(AgreePopup::kSceneName));
    app->RunFrames(2);
    AgreePopup* agree = AgreePopup::Current();
    ASSERT_TRUE(agree);
    // Confirm does nothing until both agreements are given.
    Press(AgreePopup::kConfirmButton);
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_AGREE_INFO", 0), 0);
    Press(AgreePopup::kGameAgreeButton);
    EXPECT_TRUE(agree->m_gameAgree);
    EXPECT_FALSE(agree->bothAgreed());
    Press(AgreePopup::kPersonalAgreeButton);
    EXPECT_TRUE(agree->bothAgreed());
    EXPECT_TRUE(agree->m_allAgreeImage->enabled());
    EXPECT_TRUE(Same(agree->m_confirmImage->color, AgreePopup::COLOR_BUTTON));
    Press(AgreePopup::kConfirmButton);
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_AGREE_INFO", 0), 1);
    EXPECT_EQ(AnalyticsUtility::Count("Check_Terms"), 1);
    EXPECT_TRUE(agree->m_blockImage->enabled());
    ASSERT_TRUE(RunUntilScene(LoadingScene::kSceneName));
    ASSERT_TRUE(RunUntilStageWaits());

    // The next start skips the agreement.
    Restart();
    ASSERT_TRUE(Launch());
    // No button is pressed in this run and the locale is still Korean. Had the agreement opened
    // again, it would hold the start until the time ran out, and this would fail.
    ASSERT_TRUE(RunUntilScene(LoadingScene::kSceneName));
}

TEST_F(StartupTest, TheAgreementFoldsItsDetailsAndAgreeToAllSetsBoth) {
    DeviceTools::SetLocaleForTests("ko_KR.UTF-8");
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilScene(AgreePopup::kSceneName));
    app->RunFrames(2);
    AgreePopup* agree = AgreePopup::Current();
    ASSERT_TRUE(agree);
    // The details start folded. One press opens both texts and the next closes both, with the
    // arrow's sprite following.
    EXPECT_FALSE(agree->m_gameObject->activeSelf());
    Press(AgreePopup::kFoldButton);
    EXPECT_TRUE(agree->m_gameObject->activeSelf() && agree->m_personalObject->activeSelf());
    EXPECT_EQ(agree->m_arrowImage->sprite->name, AgreePopup::SPRITE_ARROW_UNFOLD);
    Press(AgreePopup::kFoldButton);
    EXPECT_FALSE(agree->m_gameObject->activeSelf() || agree->m_personalObject->activeSelf());
    EXPECT_EQ(agree->m_arrowImage->sprite->name, AgreePopup::SPRITE_ARROW_FOLD);

    // Agreeing to all also turns the summary check on. That is why pressing the check afterwards
    // clears both agreements instead of setting them.
    Press(AgreePopup::kAllAgreeButton);
    EXPECT_TRUE(agree->bothAgreed());
    EXPECT_TRUE(agree->m_termsImage->enabled());
    Press(AgreePopup::kTermsButton);  // the summary check clears both again
    EXPECT_FALSE(agree->m_gameAgree || agree->m_personalAgree);
    EXPECT_TRUE(Same(agree->m_confirmImage->color, AgreePopup::COLOR_BUTTON_LOCK));
}

TEST_F(StartupTest, TheConsentAnswerDecidesHowTheAdvertsStart) {
    struct Case {
        const char* name;
        bool economicArea;
        const char* answer;  // the button pressed on the form; null: no form expected
        bool fails;
        bool started;
        bool consent;
    };
    // Declining still starts the adverts, only without consent, whereas a failed consent request
    // does not start them at all. In the failed case no form appears either, although the economic
    // area would call for one.
    const Case cases[] = {
        {"not required", false, nullptr, false, true, true},
        {"accepted", true, ConsentService::kAcceptButton, false, true, true},
        {"declined", true, ConsentService::kDeclineButton, false, true, false},
        {"failed", true, nullptr, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // A restart keeps the preferences, so the answer given in the previous case is removed;
        // each case has to begin unanswered.
        PlayerPrefs::DeleteKey(ConsentService::kPurposeConsentsKey);
        Settings::SetForTests("economicArea", c.economicArea);
        Settings::SetForTests("consentFails", c.fails);
        // A short start-up time for the adverts, so that the 30 frames at the end of the loop,
        // about half a second, are enough for them to finish.
        Settings::SetForTests("advertStartSeconds", 0.2);
        ASSERT_TRUE(Launch());
        ConsentService* consent = ConsentService::Get();
        if (c.answer) {
            ASSERT_TRUE(app->RunUntil([consent] { return consent->form() != nullptr; }, 5.f));
            app->RunFrames(2);
            EXPECT_TRUE(IntroScene::IsWaitingConsent());
            // About a second without an answer: the intro has to stay where it is for as long as
            // the form is open.
            app->RunFrames(60);
            EXPECT_NE(engine::SceneManager::GetActiveSceneName(), LoadingScene::kSceneName)
                << "it did not wait";
            Press(c.answer);
        }
        ASSERT_TRUE(RunUntilScene(LoadingScene::kSceneName));
        EXPECT_EQ(consent->formsShown(), c.answer ? 1 : 0);
        AdvertService* ads = AdvertService::Get();
        EXPECT_EQ(ads->isStarting(), c.started);
        // When the adverts never start there is no consent worth comparing, so the last column of
        // the failed case is not used.
        if (c.started) {
            EXPECT_EQ(ads->hasConsent(), c.consent);
        }
        app->RunFrames(30);
        EXPECT_EQ(Adapter::Instance()->IsADInitialized, c.started);
    }
}

TEST_F(StartupTest, TheStageShowsItsBannerAlongTheBottomBelowTheFieldAndEveryButton) {
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilStageWaits());
    AdvertService* ads = AdvertService::Get();
    ASSERT_TRUE(ads->isBannerShowing());
    engine::GameObject* view = ads->bannerView();
    ASSERT_TRUE(view);
    auto* banner = view->GetComponentInChildren<engine::Image>();
    ASSERT_TRUE(banner);
    // Screen heights (pixels from the bottom edge) of a UI rect's lower and upper edges.
    auto heights = [](engine::RectTransform* rt) {
        // The first two corners are the ends of one vertical edge. Taking the minimum and maximum
        // gives lower and upper whichever way round they come out on the screen.
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        engine::Canvas* canvas = rt->gameObject()->GetComponentInParent<engine::Canvas>();
        float a = canvas->WorldToScreenPoint(c[0]).y, b = canvas->WorldToScreenPoint(c[1]).y;
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    const auto [bottom, top] = heights(banner->rectTransform());
    EXPECT_NEAR(bottom, 0.f, 1.f) << "the banner sits on the bottom edge";
    // A banner with an empty or collapsed rectangle would pass the position checks, so its height
    // is checked as well.
    EXPECT_GT(top - bottom, 40.f);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_TRUE(cam);
    // The field lies in the world and the banner on a canvas. Each goes through its own conversion
    // into screen pixels, which makes the two heights comparable.
    float fieldBottom = cam->WorldToScreenPoint({0.f, Map::MinPoint.y, 0.f}).y;
    EXPECT_LT(top, fieldBottom) << "the banner covers the field";
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
        if (!button->isActiveAndEnabled()) continue;
        const auto [low, high] = heights(button->GetComponent<engine::RectTransform>());
        if (high <= 0.f) continue;  // a panel parked off the screen
        // Half a pixel is allowed for rounding in the conversion, so a button may touch the
        // banner's upper edge.
        EXPECT_GE(low, top - 0.5f) << button->gameObject()->name() << " is under the banner";
    }
    // Hidden, it leaves the screen.
    Adapter::Instance()->Send(MESSAGE::AD_BANNER_HIDE);
    app->RunFrames(1);
    EXPECT_FALSE(ads->bannerView());
}

TEST_F(StartupTest, ADueCrossPromotionPageLeadsIntoTheLoadingSceneWhenClosed) {
    // With 1 the page is due at every start, so the first launch already shows it.
    Settings::SetForTests("crossPromotionEveryStarts", 1);
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(
        app->RunUntil([] { return engine::GameObject::Find("CrossPromotionPage") != nullptr; }, 10.f));
    // About half a second with the page open: the intro must not move on until the page is closed.
    app->RunFrames(30);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), IntroScene::kSceneName);
    Press("CrossPromotionCloseButton");
    EXPECT_TRUE(RunUntilScene(LoadingScene::kSceneName));
}

TEST_F(StartupTest, TheBotAnswersEveryFormOfAFirstKoreanStartInTheEconomicArea) {
    DeviceTools::SetLocaleForTests("ko_KR.UTF-8");
    Settings::SetForTests("economicArea", true);
    // Installed before the launch, so it is there when the first form opens. The test itself
    // presses nothing.
    FormAnswerer* bot = FormAnswerer::Install();
    ASSERT_TRUE(Launch());
    // Twice the usual time, because the forms have to be found and answered on the way.
    ASSERT_TRUE(RunUntilStageWaits(30.f));
    // Three and not four: the bot uses the button that agrees to all instead of pressing the two
    // agreements one by one.
    EXPECT_EQ(bot->answered(), 3);  // agree to all, confirm, accept
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_AGREE_INFO", 0), 1);
    EXPECT_TRUE(AdvertService::Get()->hasConsent());
}

TEST_F(StartupTest, TheWaysBackIntoTheGameOpenTheHighestStageAndASignOutStartsAgainAsAGuest) {
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilStageWaits());
    UserManager* user = UserManager::Instance();
    user->SetStar(1, 2);
    user->SetStage(2);
    // A language or cloud-data change goes back through the loading scene, which opens the highest
    // unlocked stage, not the one played last.
    GameScene::CurrencyStage = 1;
    Adapter::Instance()->ChangeScene(LoadingScene::kSceneName, false);
    // The old stage may still be up and IDLE right after ChangeScene, so waiting for the stage
    // alone could end at once and check the stage that is being left.
    ASSERT_TRUE(RunUntilScene(LoadingScene::kSceneName));
    ASSERT_TRUE(RunUntilStageWaits());
    EXPECT_EQ(GameScene::Instance()->m_stageNumber, 2);

    // A sign-out: the next start-up begins as a fresh guest and does not sign in by itself.
    int signIns = 0;
    // This stays in force for the coming start-up, because the same application goes on and the
    // hooks are not installed again.
    AppHooks::Get().signIn = [&] { ++signIns; };
    PlayerPrefs::SetInt("QRV_SIGNIN", 0);
    user->setIsRestartFlag(true);
    Adapter::Instance()->ChangeScene(IntroScene::kSceneName, false);
    // As above, the scene change is awaited first, so that the stage seen next is the one opened
    // by the new start-up.
    ASSERT_TRUE(RunUntilScene(IntroScene::kSceneName));
    ASSERT_TRUE(RunUntilStageWaits());
    EXPECT_EQ(GameScene::Instance()->m_stageNumber, 1);
    EXPECT_EQ(user->GetStar(1), 0);
    // The default of 1 makes a missing key fail; reading 0 shows that the stored sign-out is still
    // there.
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_SIGNIN", 1), 0);
    EXPECT_EQ(signIns, 0);
}

TEST_F(StartupTest, AStageLeftUnfinishedWhenTheGameClosedOpensAgainAtTheStartOfItsTurn) {
    WriteProfile(R"({"Stage":3})");
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilStageWaits());
    ASSERT_EQ(GameScene::Instance()->m_stageNumber, 3);
    // The player replays stage 2, plays one volley and closes the game.
    GameScene::CurrencyStage = 2;
    engine::SceneManager::LoadSceneNow(LoadingScene::kGameScene);
    ASSERT_TRUE(RunUntilStageWaits());
    GameScene* scene = GameScene::Instance();
    ASSERT_EQ(scene->m_stageNumber, 2);
    // Leaves IDLE as an aiming player would, so that the wait below ends when the volley is over
    // and not before it began.
    scene->setStatus(GameStatus::AIM);
    scene->launchBall({0.f, 1.f, 0.f});
    ASSERT_TRUE(app->RunUntil([scene] { return scene->status() == GameStatus::IDLE; }, 60.f));
    // The first turn is 1, so one finished volley leads to turn 2.
    ASSERT_EQ(scene->turn(), 2);

    Restart();
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(RunUntilStageWaits());
    // The highest unlocked stage is 3 and the restart has reset CurrencyStage to -1, so both the
    // stage and the turn can only come from what was saved.
    EXPECT_EQ(GameScene::Instance()->m_stageNumber, 2);
    EXPECT_EQ(GameScene::Instance()->turn(), 2);
}
