// The general popups and widgets over an open stage, headless: notices and their priorities,
// the loading panel's minimum and maximum, the countdown texts, the option popup's switches and
// settings kept across a restart, and the language popup.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/LoadingScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/AdvertService.h"
#include "platform/ConsentService.h"
#include "platform/PlayerPrefs.h"
#include "platform/Settings.h"
#include "profile/Helper.h"
#include "stage/blocks/BlockController.h"
#include "stage/bot/FormAnswerer.h"
#include "stage/field/BlockData.h"
#include "stage/screen/BlockPalette.h"
#include "stage/screen/InGameScene.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"
#include "ui/AudioManager.h"
#include "ui/InformationPopup.h"
#include "ui/LabelCheck.h"
#include "ui/LanguagePopup.h"
#include "ui/LoadingPanel.h"
#include "ui/Localization.h"
#include "ui/NoticePopup.h"
#include "ui/OptionPopup.h"
#include "ui/UIManager.h"
#include "ui/UITextScale.h"
#include "ui/UITimer.h"

namespace {
// Drives the game's popups on a real stage without a window. The fixture tests first open the same
// small stage and wait until it is idle. They then open a popup through the UI manager or a static
// Show call, press its buttons by calling the callbacks or injecting the back key, and read the
// outcome from the popup and the shared services. Those services are singletons fed by stored
// settings, so one test rebuilds the whole engine to prove what is kept. Changes that need time to
// pass are checked only after frames have been run.
class PopupsTest : public StageTest {
  protected:
    void OpenStage() {
        // Each cell is column, row, kind and hit points: one block of 30 at column 4, row 8, and
        // one of 5 at column 2, row 7. The palette test needs at least one block on the field to
        // read a sprite from.
        AddMap(1, StageMapText(11, {{4, 8, 1100, 30}, {2, 7, 1100, 5}}, 10));
        Open(1);
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    }
    UIManager* ui() { return UIManager::Instance(); }
    // Looked up again on every call, because a new notice can take the place of the one a test saw
    // before.
    NoticePopup* notice() { return NoticePopup::Current(); }
    std::string text(int id) { return Localization::Instance()->GetText(id); }
    template <class T>
    T* open(const char* name) {
        // Null means either that no popup was shown or that it has no T component.
        engine::GameObject* go = ui()->ShowPopup(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
};
}  // namespace

TEST_F(PopupsTest, ANoticeOfHigherPriorityStaysUntilClosed) {
    OpenStage();
    // ORDER_TOP outranks the default order, which reads as 0 at the end of this test, so the next
    // call must leave the text as it is.
    NoticePopup::OneButtonShow(-1, 64, {}, NoticePopup::ORDER_TOP);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->mainText(), text(64));
    NoticePopup::OneButtonShow(-1, 2002);  // an ordinary notice is dropped
    EXPECT_EQ(notice()->mainText(), text(64));
    EXPECT_EQ(NoticePopup::Order(), NoticePopup::ORDER_TOP);
    notice()->okBtnCallback();
    // -1 stands for no open notice, which keeps it apart from the ordinary order 0.
    EXPECT_EQ(NoticePopup::Order(), -1);
    EXPECT_FALSE(ui()->IsAlreadyPopup());
    // Ordinary notices replace one another.
    NoticePopup::OneButtonShow(-1, 2002);
    NoticePopup::OneButtonShow(-1, 3009);
    EXPECT_EQ(notice()->mainText(), text(3009));
    EXPECT_EQ(NoticePopup::Order(), 0);
}

TEST_F(PopupsTest, TheBackKeyCancelsATwoButtonNoticeAndConfirmsAOneButtonOne) {
    OpenStage();
    int confirmed = 0, cancelled = 0;
    // The first callback belongs to confirm and the second to cancel. Both counters are checked,
    // so a key press that ran the wrong one, or both, would show.
    NoticePopup::TwoButtonShow(
        -1, 2041, [&] { ++confirmed; }, [&] { ++cancelled; });
    app->InjectKeyPress(engine::KeyCode::Escape);
    // The injected key is handled while frames run, so the counters are read only afterwards.
    app->RunFrames(2);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 0);
    NoticePopup::OneButtonShow(-1, 2002, [&] { ++confirmed; });
    app->InjectKeyPress(engine::KeyCode::Escape);
    app->RunFrames(2);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(ui()->IsAlreadyPopup());
    // An error notice: the network text and the code on a line of its own.
    NoticePopup::ErrorShow(502);
    EXPECT_EQ(notice()->mainText(), text(2002) + "\n( error 502 )");
    EXPECT_TRUE(notice()->titleText().empty());
    // A popup this build does not have says so.
    EXPECT_EQ(NoticePopup::OpenOrComingSoon("NoSuchPopup"), nullptr);
    EXPECT_EQ(notice()->mainText(), text(NoticePopup::INDEX_COMING_SOON));
}

TEST_F(PopupsTest, TheLoadingPanelKeepsItsMinimumAndEndsAtItsMaximum) {
    OpenStage();
    // The panel is built by hand under the popup root, so its timing is tested apart from any
    // caller that would show it.
    LoadingPanel* panel = LoadingPanel::Build(engine::GameObject::Find("UIPopup")->transform());
    int actions = 0;
    // Minimum 2 s, maximum 10 s. At 60 frames a second, Hide comes at 0.5 s and must wait; at 2 s
    // in all the panel is still due, so the wait below allows up to 3 s.
    panel->Show(2.f, 10.f, [&] { ++actions; });
    app->RunFrames(30);  // half a second
    panel->Hide();
    EXPECT_TRUE(panel->isActive()) << "the minimum is two seconds";
    app->RunFrames(60);  // 1.5 s
    EXPECT_TRUE(panel->isActive());
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(app->RunUntil([&] { return actions > 0; }, 1.f));
    EXPECT_FALSE(panel->isActive());
    // Two more seconds show that the action runs once per Show and does not repeat after the panel
    // has gone.
    app->RunFrames(120);
    EXPECT_EQ(actions, 1);
    // Never hidden: it goes at its maximum anyway, and runs its action.
    panel->Show(0.f, 3.f, [&] { ++actions; });
    // 150 frames are 2.5 s, just short of the 3 s maximum; the wait that follows covers the time
    // up to 3.5 s.
    app->RunFrames(150);
    EXPECT_TRUE(panel->isActive());
    EXPECT_TRUE(app->RunUntil([&] { return !panel->isActive(); }, 1.f));
    app->RunFrames(2);
    // The counter carries on from the first Show, so 2 means one more run.
    EXPECT_EQ(actions, 2);
}

TEST(UITimerText, HoursAboveAnHourAndMinutesBelow) {
    EXPECT_EQ(UITimer::Format(90 * 60), "01:30:00");
    EXPECT_EQ(UITimer::Format(3599), "59:59");
    // The hours form starts above 3600 s, not at it: exactly one hour still reads as 60 minutes,
    // while 5400 s reads as 01:30:00. Negative time is shown as zero.
    EXPECT_EQ(UITimer::Format(3600), "60:00");
    EXPECT_EQ(UITimer::Format(-5), "00:00");
    EXPECT_EQ(UITimer::TicksOf(0), Helper::kUnixEpochTicks);
}

TEST_F(PopupsTest, TurningEffectsOffPlaysNoSoundAndOnPlaysOne) {
    OpenStage();
    auto* options = open<OptionPopup>(OptionPopup::kName);
    ASSERT_NE(options, nullptr);
    AudioManager* audio = AudioManager::Instance();
    // Silenced first, so that a sound left from opening the popup cannot be mistaken for one
    // played by the switch.
    audio->Stop("brick_sfx_18");
    // The callback is a toggle and effects start switched on, so this press turns them off and the
    // next one turns them on again.
    options->EffectBtnCallback();
    EXPECT_FALSE(audio->isEffectActive());
    EXPECT_FALSE(options->effectShownOn());
    EXPECT_FALSE(audio->IsPlaying("brick_sfx_18"));
    options->EffectBtnCallback();
    EXPECT_TRUE(audio->isEffectActive());
    EXPECT_TRUE(audio->IsPlaying("brick_sfx_18"));
    EXPECT_EQ(options->versionLabel(), "v 1.0.0");
    EXPECT_EQ(options->bundleLabel(), "goo bundle: 1");
}

TEST_F(PopupsTest, ThePaletteAndTheTextSizeApplyAtOnceAndSurviveARestart) {
    OpenStage();
    // Returns the sprite of the first active block in the pool. The shared pointer keeps the old
    // sprite alive, so a later comparison cannot be fooled by a new sprite at the same address.
    auto faceOfFirstBlock = [] {
        for (auto& w : BlockData::Pool())
            if (BlockController* b = w.get(); b && b->gameObject()->activeInHierarchy() && b->renderer)
                return b->renderer->sprite;
        return std::shared_ptr<engine::Sprite>{};
    };
    auto before = faceOfFirstBlock();
    ASSERT_NE(before, nullptr);
    engine::Text* someLabel = nullptr;
    // Any label with a UITextScale will do; the loop simply keeps the last one found.
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>())
        if (t->GetComponent<UITextScale>()) someLabel = t;
    ASSERT_NE(someLabel, nullptr);
    const int size = someLabel->fontSize;

    auto* options = open<OptionPopup>(OptionPopup::kName);
    ASSERT_NE(options, nullptr);
    options->ColorBlindBtnCallback();
    options->LargeTextBtnCallback();
    EXPECT_NE(faceOfFirstBlock(), before) << "the blocks are redrawn at once";
    EXPECT_GT(someLabel->fontSize, size) << "the labels grow at once";

    // A restart: a new engine over the same data folder.
    app.reset();
    // Forces the stored values to be read again, so the checks below do not pass on values left in
    // memory. The popup, label and block pointers taken earlier belong to the old engine and must
    // not be used from here on.
    PlayerPrefs::Reload();
    app = std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
    OpenStage();
    EXPECT_TRUE(BlockPalette::IsColorBlind());
    EXPECT_TRUE(UITextScale::IsLarge());
    auto after = faceOfFirstBlock();
    ASSERT_NE(after, nullptr);
    // Sprites of two engines cannot be compared by pointer, so the texture name has to show which
    // palette was used.
    EXPECT_NE(after->texture->name().find("_safe"), std::string::npos) << after->texture->name();
}

TEST_F(PopupsTest, LeavingTheLanguagePopupUnchangedAsksNothingAndAChangeAsksFirst) {
    OpenStage();
    auto* languages = open<LanguagePopup>(LanguagePopup::kName);
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->selected(), LocalizationType::en);
    languages->ExitBtnCallback();
    EXPECT_FALSE(ui()->IsAlreadyPopup());

    languages = open<LanguagePopup>(LanguagePopup::kName);
    // Select only marks a choice; the question comes on leaving the popup.
    languages->Select(LocalizationType::ja);
    languages->ExitBtnCallback();
    ASSERT_TRUE(ui()->isOnNotice());
    EXPECT_EQ(notice()->mainText(), text(LanguagePopup::kChangeText));
    notice()->cancelBtnCallback();  // keep the current language: the popup stays
    EXPECT_EQ(ui()->PeekPopup(), languages);
    // Cancelling also takes the mark back to the current language, so leaving again would find
    // nothing changed.
    EXPECT_EQ(languages->selected(), LocalizationType::en);
    EXPECT_EQ(Localization::Instance()->languageCode(), LocalizationType::en);
}

TEST_F(PopupsTest, ThePrivacyRowShowsInTheEconomicAreaAndReopensTheConsentForm) {
    struct Case {
        bool economicArea;
    };
    for (Case k : {Case{false}, Case{true}}) {
        SCOPED_TRACE(k.economicArea);
        Settings::SetForTests("economicArea", k.economicArea);
        OpenStage();
        auto* info = open<InformationPopup>(InformationPopup::kName);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->gdprShown(), k.economicArea);
        if (!k.economicArea) {
            // Closes the popup so that the second case starts with none open.
            info->ExitBtnCallback();
            continue;
        }
        // An answer given before does not keep the form away: the row always shows it.
        PlayerPrefs::SetString(ConsentService::kPurposeConsentsKey, "1111111111");
        // Consent starts as true, so the false expected below can only come from the new answer.
        AdvertService::Get()->SetConsent(true);
        info->GdprBtnCallback();
        app->RunFrames(2);
        ASSERT_NE(ConsentService::Get()->form(), nullptr);
        EXPECT_TRUE(info->isGdprOpen());
        app->InjectKeyPress(engine::KeyCode::Escape);
        app->RunFrames(2);
        EXPECT_EQ(ui()->PeekPopup(), info) << "the back key waits for the form";
        ASSERT_TRUE(FormAnswerer::Press(ConsentService::kDeclineButton));
        app->RunFrames(4);
        EXPECT_FALSE(info->isGdprOpen());
        EXPECT_EQ(ConsentService::Get()->PurposeConsents(), "0000000000");
        EXPECT_FALSE(AdvertService::Get()->hasConsent()) << "the new answer reaches the adverts";
        // With the form gone, the same key now closes the popup it left open before.
        app->InjectKeyPress(engine::KeyCode::Escape);
        app->RunFrames(2);
        EXPECT_FALSE(ui()->IsAlreadyPopup());
    }
    Settings::Reload();
}

// The language popup's choice goes the way of a player's: stored, then the game reloads through
// "04_Loading", and every label on the rebuilt stage screen reads in the new language and font.
TEST_F(PopupsTest, ALanguageChangeReloadsThroughTheLoadingSceneAndEveryLabelFollows) {
    LoadingScene::Register();
    OpenStage();
    std::vector<std::string> scenes;
    // Added after the stage has opened, so the list holds only the loads caused by the language
    // change.
    engine::SceneManager::sceneLoaded().Add([&](const std::string& name) { scenes.push_back(name); });
    auto* languages = open<LanguagePopup>(LanguagePopup::kName);
    ASSERT_NE(languages, nullptr);
    languages->Select(LocalizationType::ja);
    languages->ExitBtnCallback();
    ASSERT_TRUE(ui()->isOnNotice());
    notice()->okBtnCallback();
    // Both values are read before any frame runs: the callback itself must store them ahead of the
    // reload.
    EXPECT_EQ(PlayerPrefs::GetInt(Localization::KEY_LANGUAGE), static_cast<int>(LocalizationType::ja));
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_RESUME"), 1);
    // The old stage is still idle at this point, so status alone would end the wait at once; two
    // recorded loads prove that the new stage is meant.
    ASSERT_TRUE(app->RunUntil(
        [&] {
            return scenes.size() >= 2 && GameScene::Instance() &&
                   GameScene::Instance()->status() == GameStatus::IDLE;
        },
        20.f));
    EXPECT_EQ(scenes, (std::vector<std::string>{LoadingScene::kSceneName, StageScene::kSceneName}));

    int shown = 0;
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>()) {
        if (t->text.empty()) continue;
        ++shown;
        EXPECT_EQ(t->language, "ja") << LabelCheck::PathOf(t) << ": " << t->text;
    }
    // Guards against a loop that passes because it found hardly any labels.
    EXPECT_GT(shown, 10);
    auto* screen = engine::FindObjectOfType<InGameScene>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->stageText->text, Localization::Instance()->GetFormat(2012, nullptr, " 1"));
    // The check above compares two results of the same lookup; this one proves that the text
    // really is Japanese.
    EXPECT_NE(screen->stageText->text.find("ステージ"), std::string::npos) << screen->stageText->text;
    // Read as the text checker reads it: nothing missing, boxed, spilling or too small.
    LabelCheck check;
    check.Begin(InGameScene::kName, LocalizationType::ja);
    check.CheckShown();
    for (const LabelProblem& p : check.problems()) ADD_FAILURE() << p.Describe();
}
