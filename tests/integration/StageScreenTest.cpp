// The stage screen of the play scene and the stage flow of the first playable build, headless:
// what the screen shows, the back key and the pause overlay, and what follows a clear or a
// failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "stage/bot/AutoPlayer.h"
#include "stage/screen/InGameSceneView.h"
#include "support/StageFixture.h"
#include "ui/Localization.h"
#include "ui/LocalizationType.h"
#include "ui/NoticePopup.h"
#include "ui/UIBlind.h"
#include "ui/UIManager.h"

namespace {
/// Eleven rows (top first) of nine cells; `filled` rows (counted from the bottom) hold blocks.
std::string rowsMap(int balls, int hp, int lines, std::initializer_list<int> filled) {
    std::string ids, hps;
    for (int r = lines - 1; r >= 0; --r) {
        bool on = std::find(filled.begin(), filled.end(), r) != filled.end();
        for (int c = 0; c < 9; ++c) {
            ids += std::string(c ? "," : "") + (on && c % 2 == 0 ? "1100" : "0");
            hps += std::string(c ? "," : "") + "0";
        }
        ids += r ? "\n" : ".\n";
        hps += r ? "\n" : ".\n";
    }
    return "0," + std::to_string(lines) + "," + std::to_string(balls) + "," + std::to_string(hp) +
           ",0,1.0,0,0.\n" + ids + hps;
}

class StageScreenTest : public StageTest {
  protected:
    InGameSceneView* view() { return engine::FindObjectOfType<InGameSceneView>(); }
    engine::GameObject* pausePanel() {
        GameScene* g = GameScene::Instance();
        return g ? g->m_pausePanel.get() : nullptr;
    }
    /// Fires one volley at `degrees` through the bot and runs until it flies.
    void FireOnce(float degrees) {
        AutoPlayer::Settings s;
        s.fixedAim = degrees;
        s.maxVolleys = 1;
        AutoPlayer::Install(s);
        ASSERT_TRUE(RunUntilStatus(GameStatus::LAUNCH, 3.f));
    }
    /// A tap at the screen position of a UI object's centre.
    void Tap(engine::GameObject* go) {
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        ASSERT_NE(rt, nullptr);
        engine::Vector3 corners[4];
        rt->GetWorldCorners(corners);
        engine::Vector2 at =
            go->GetComponentInParent<engine::Canvas>()->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        app->InjectTouch(0, engine::TouchPhase::Began, at);
        app->InjectTouch(0, engine::TouchPhase::Ended, at);
        app->RunFrames(3);
    }
};
}  // namespace

TEST_F(StageScreenTest, ShowsTheStageAndFollowsTheVolley) {
    AddMap(3, rowsMap(24, 1, 11, {6, 7}));
    GameScene* scene = Open(3);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    app->RunFrames(2);
    InGameSceneView* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->stageLabel(), "Stage 3");
    EXPECT_EQ(v->scoreLabel(), "Score 0");
    EXPECT_EQ(v->linesLabel(), "Lines left: 0");
    EXPECT_EQ(v->turnLabel(), "Turn 1");
    EXPECT_EQ(v->litStars(), 0);
    EXPECT_EQ(v->shownPanel(), 0);
    EXPECT_TRUE(v->topButtonsUsable());
    EXPECT_FALSE(v->downButtonInteractable());

    FireOnce(0.f);
    app->RunFrames(2);
    EXPECT_EQ(v->shownPanel(), 1);
    EXPECT_TRUE(v->downButtonInteractable());
    EXPECT_FALSE(v->topButtonsUsable()) << "the top buttons wait for the next turn";
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 30.f) || scene->status() == GameStatus::RESULT);
    // The turn's score shows for a second, then joins the score.
    EXPECT_TRUE(app->RunUntil([v] { return !v->isDrawTurnValue(); }, 3.f));
    app->RunFrames(40);
    EXPECT_GT(scene->m_score, 0);
    EXPECT_EQ(v->scoreLabel(), "Score " + std::to_string(scene->m_score));
    int expected = 0;
    for (float at : InGameScene::kStarAt) expected += v->progress() >= at - 1e-4f ? 1 : 0;
    EXPECT_EQ(v->litStars(), expected);
    if (scene->status() == GameStatus::IDLE) {
        EXPECT_EQ(v->shownPanel(), 0);
        EXPECT_FALSE(v->downButtonInteractable());
    }
}

TEST_F(StageScreenTest, TheBackKeyPausesAndAsksThenTheOverlayTakesItToResume) {
    struct Case {
        const char* name;
        bool byTap;
    };
    for (const Case& c : {Case{"third key", false}, Case{"tap on the overlay", true}}) {
        SCOPED_TRACE(c.name);
        if (AutoPlayer* bot = AutoPlayer::Existing()) bot->settings.maxVolleys = 0;
        AddMap(1, rowsMap(60, 500, 11, {8, 9}));
        GameScene* scene = Open(1);
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
        // Waiting for the player there is nothing to pause: the key asks whether to leave.
        app->InjectKeyPress(engine::KeyCode::Escape);
        app->RunFrames(3);
        EXPECT_FALSE(scene->m_isPause);
        ASSERT_NE(NoticePopup::Current(), nullptr);
        EXPECT_TRUE(NoticePopup::Current()->isExitNotice());
        app->InjectKeyPress(engine::KeyCode::Escape);  // the notice's cancel
        app->RunFrames(3);
        EXPECT_FALSE(UIManager::Instance()->IsAlreadyPopup());

        FireOnce(5.f);
        app->InjectKeyPress(engine::KeyCode::Escape);
        app->RunFrames(3);
        ASSERT_TRUE(scene->m_isPause);
        EXPECT_TRUE(UIManager::Instance()->isOnNotice()) << "the pause asks whether to leave";
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
        ASSERT_NE(pausePanel(), nullptr);
        EXPECT_TRUE(pausePanel()->activeInHierarchy());
        float frozen = engine::Time::time();
        app->RunFrames(30);
        EXPECT_EQ(engine::Time::time(), frozen);
        app->InjectKeyPress(engine::KeyCode::Escape);  // "stay"
        app->RunFrames(3);
        EXPECT_FALSE(UIManager::Instance()->IsAlreadyPopup());
        EXPECT_TRUE(scene->m_isPause);

        if (c.byTap) {
            Tap(pausePanel());
        } else {
            app->InjectKeyPress(engine::KeyCode::Escape);
            app->RunFrames(3);
        }
        EXPECT_FALSE(scene->m_isPause);
        EXPECT_FALSE(pausePanel()->activeInHierarchy());
        EXPECT_EQ(engine::Time::timeScale(), scene->timeScale());
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE, 40.f));
    }
}

TEST_F(StageScreenTest, EveryLabelSpeaksThePlayersLanguage) {
    // In Russian any Latin word on the screen is English left behind; only the key name "Esc"
    // and the "x" of a count ("x3") or of the fast-forward ("x2") are the same in every language.
    PlayerPrefs::SetInt(Localization::KEY_LANGUAGE, static_cast<int>(LocalizationType::ru));
    AddMap(1, rowsMap(30, 500, 11, {8, 9}));
    Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    FireOnce(5.f);
    app->InjectKeyPress(engine::KeyCode::Escape);  // the pause panel's texts are built too
    app->RunFrames(3);
    ASSERT_TRUE(pausePanel() && pausePanel()->activeInHierarchy());

    int labels = 0;
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>(true)) {
        std::string latin = std::regex_replace(t->text, std::regex("Esc|x(?= ?[0-9])"), "");
        EXPECT_FALSE(std::any_of(latin.begin(), latin.end(), [](unsigned char c) { return std::isalpha(c); }))
            << t->gameObject()->name() << ": \"" << t->text << "\"";
        ++labels;
    }
    EXPECT_GE(labels, 8);
}

TEST_F(StageScreenTest, SpaceRecallsTheVolleyLikeTheDownButton) {
    AddMap(1, rowsMap(100, 500, 11, {9}));
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    FireOnce(0.f);
    app->RunFrames(5);
    app->InjectKeyPress(engine::KeyCode::Space);
    app->RunFrames(3);
    EXPECT_EQ(scene->status(), GameStatus::CLEAN);
}

TEST_F(StageScreenTest, TheJoystickHandleGoesBackToTheMiddleWhenTheAimSlidesOffOrFires) {
    AddMap(1, rowsMap(100, 500, 11, {9}));
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    scene->setTouchType(TouchType::JOYSTICK);
    scene->uiScreen()->DownButtonSetup(GameStatus::IDLE);
    app->RunFrames(2);
    engine::Slider* slider = scene->joystickSlider.get();
    ASSERT_NE(slider, nullptr) << "the stage screen hands its slider to the stage";
    ASSERT_TRUE(slider->gameObject()->activeInHierarchy());
    auto centre = [](engine::RectTransform* rt) {
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        return rt->gameObject()->GetComponentInParent<engine::Canvas>()->WorldToScreenPoint((c[0] + c[2]) *
                                                                                            0.5f);
    };
    auto* track = dynamic_cast<engine::RectTransform*>(slider->transform());
    ASSERT_NE(track, nullptr);
    const engine::Vector2 handle = centre(slider->handleRect());
    const engine::Vector2 right = handle + engine::Vector2{(centre(track).x - handle.x) + 150.f, 0.f};
    auto drag = [&](engine::Vector2 to, engine::TouchPhase end) {
        app->InjectTouch(0, engine::TouchPhase::Began, handle);
        app->RunFrames(1);
        app->InjectTouch(0, engine::TouchPhase::Moved, right);
        app->RunFrames(1);
        EXPECT_GT(slider->value(), 0.55f);
        EXPECT_EQ(scene->status(), GameStatus::AIM);
        app->InjectTouch(0, engine::TouchPhase::Moved, to);
        app->RunFrames(1);
        app->InjectTouch(0, end, to);
        app->RunFrames(2);
    };

    // Slid up onto the field: the aim is called off and the handle is back in the middle.
    drag({handle.x, handle.y - 600.f}, engine::TouchPhase::Ended);
    EXPECT_EQ(scene->status(), GameStatus::IDLE);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_TRUE(slider->interactable());

    // Let go over the slider: the volley flies and the handle waits in the middle.
    drag(right, engine::TouchPhase::Ended);
    EXPECT_NE(scene->status(), GameStatus::IDLE);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

// The two bars are cached layers: while the stage waits for the aim, each frame copies their
// pictures instead of drawing every panel, icon and label; a change on a bar (the score) draws
// that bar's picture again, once. The pictures look as the bars drawn one by one.
TEST_F(StageScreenTest, TheBarsAreCopiesOfTheirPicturesUntilSomethingOnThemChanges) {
    AddMap(3, rowsMap(24, 1, 11, {6, 7}));
    Open(3);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    app->RunFrames(240);  // the opening's fades and the progress bar settle
    engine::SoftwareRenderTarget target(720, 1280);
    ASSERT_TRUE(target.valid());
    engine::SdlRenderContext& ctx = *target.context();
    engine::Screenshot::Render(target);
    const auto first = ctx.drawStats();
    EXPECT_EQ(first.layerDraws, 2u) << "both bars drawn into their pictures";
    for (int i = 0; i < 3; ++i) {
        app->RunFrames(1);
        engine::Screenshot::Render(target);
    }
    EXPECT_EQ(ctx.drawStats().layerDraws, 2u) << "nothing on the bars changed";
    EXPECT_EQ(ctx.drawStats().layerCopies - first.layerCopies, 6u);

    InGameSceneView* v = view();
    ASSERT_NE(v, nullptr);
    v->changeScoreEvent(12340);
    app->RunFrames(1);
    engine::Screenshot::Render(target);
    ASSERT_EQ(v->scoreLabel(), "Score 12340");
    EXPECT_EQ(ctx.drawStats().layerDraws, 3u) << "the top bar, again";
    // As drawn one by one: the same frame with the layers switched off.
    std::vector<engine::Pixel> cached;
    for (int y = 0; y < 1280; y += 7)
        for (int x = 0; x < 720; x += 7) cached.push_back(target.At(x, y));
    for (auto* layer : engine::FindObjectsOfType<engine::CachedLayer>()) layer->SetEnabled(false);
    engine::Screenshot::Render(target);
    size_t k = 0, differ = 0;
    for (int y = 0; y < 1280; y += 7)
        for (int x = 0; x < 720; x += 7, ++k) {
            const engine::Pixel p = target.At(x, y), q = cached[k];
            // Blending rounds a level or two apart on the texts' edges.
            differ += std::abs(p.r - q.r) > 2 || std::abs(p.g - q.g) > 2 || std::abs(p.b - q.b) > 2;
        }
    EXPECT_EQ(differ, 0u);
}
