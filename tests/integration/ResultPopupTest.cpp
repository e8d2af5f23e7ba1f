// The end of a stage through its popups, headless: the result popup of a clear (stars, first
// clear rewards, progress), the fail popup's paid continue, the failed result with its retry,
// and the buttons that lead on.

#include <gtest/gtest.h>

#include <string>

#include "app/AnalyticsUtility.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "profile/RewardType.h"
#include "profile/UserManager.h"
#include "stage/blocks/BlockController.h"
#include "stage/bot/AutoPlayer.h"
#include "stage/field/BlockData.h"
#include "stage/screen/FailPopup.h"
#include "stage/screen/ResultPopup.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"
#include "ui/Localization.h"
#include "ui/NoticePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UIManager.h"

namespace {
/// An empty field: cleared as soon as the stage opens, with one star.
std::string emptyMap() {
    return StageMapText(12, {}, 10);
}
/// A strong block on the row above the dead line: it reaches the line when the first volley's
/// turn ends.
std::string failingMap() {
    return StageMapText(11, {{4, 1, 1100, 5000}, {0, 9, 1100, 5000}}, 10, 5000);
}

class ResultPopupTest : public StageTest {
  protected:
    ResultPopupTest() { AnalyticsUtility::ClearSent(); }

    UserManager* user() { return UserManager::Instance(); }
    UIScreen* top() {
        UIManager* ui = UIManager::Instance();
        return ui ? ui->PeekPopup() : nullptr;
    }
    template <class T>
    T* topAs() {
        return dynamic_cast<T*>(top());
    }
    /// Plays `stage` to its end (one volley for a failure) and leaves its popups alone.
    GameScene* PlayToResult(int stage) {
        AutoPlayer::Settings s;
        s.answerResult = false;
        s.fixedAim = 0.f;
        s.maxVolleys = 1;
        AutoPlayer::Install(s);
        GameScene* g = Open(stage);
        EXPECT_TRUE(RunUntilStatus(GameStatus::RESULT, 60.f));
        app->RunFrames(3);
        return g;
    }
    /// Runs until the result popup's routine has finished (gifts included).
    ResultPopup* Settle() {
        ResultPopup* r = engine::FindObjectOfType<ResultPopup>();
        EXPECT_NE(r, nullptr);
        if (!r) return nullptr;
        // The gauge waits for the gift popup in front to close: close gifts as they come.
        EXPECT_TRUE(app->RunUntil(
            [&] {
                if (auto* gift = topAs<RewardPopup>(); gift && gift->shownLines() > 0 && !r->isSettled()) {
                    gifts.push_back({gift->shownLines(), gift->message()});
                    gift->closeWithoutSound();
                }
                return r->isSettled();
            },
            10.f));
        return r;
    }
    /// A tap on the middle of a button, through the touch input.
    void Tap(engine::Button* b) {
        ASSERT_NE(b, nullptr);
        auto* rt = dynamic_cast<engine::RectTransform*>(b->transform());
        engine::Vector3 corners[4];
        rt->GetWorldCorners(corners);
        engine::Vector2 at =
            b->GetComponentInParent<engine::Canvas>()->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        app->InjectTouch(0, engine::TouchPhase::Began, at);
        app->RunFrames(1);
        app->InjectTouch(0, engine::TouchPhase::Ended, at);
        app->RunFrames(2);
    }
    bool OpensStage(int stage) {
        return app->RunUntil(
            [stage] {
                GameScene* g = GameScene::Instance();
                return g && g->status() == GameStatus::IDLE && g->m_stageNumber == stage;
            },
            10.f);
    }

    struct Gift {
        int lines;
        std::string message;
    };
    std::vector<Gift> gifts;
};
}  // namespace

TEST_F(ResultPopupTest, TheFirstClearOfStageOneGivesFiveHundredRubiesAndMovesThePlayerOn) {
    AddMap(1, emptyMap());
    AddMap(2, failingMap());
    user()->SetStage(1);
    PlayToResult(1);
    ASSERT_NE(UIManager::Instance()->FindPopup(ResultPopup::kName), nullptr)
        << "the clear opens the result popup";
    ResultPopup* r = Settle();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isClear());
    EXPECT_TRUE(r->isFirstClear());
    EXPECT_EQ(r->litStars(), 1);
    EXPECT_TRUE(r->rewardBoxShown());
    EXPECT_TRUE(r->nextShown());
    EXPECT_FALSE(r->retryShown());
    EXPECT_EQ(r->nextStageLabel(), "Stage 2");

    EXPECT_EQ(user()->Coin(), ResultPopup::kFirstGiftRuby);
    EXPECT_EQ(user()->Stage(), 2);
    EXPECT_EQ(user()->GetStar(1), 1);
    EXPECT_EQ(AnalyticsUtility::Count("Stage"), 1);
    EXPECT_EQ(AnalyticsUtility::Count("StageClear"), 1);
    ASSERT_EQ(gifts.size(), 1u) << "the gift is shown in the reward popup";
    EXPECT_EQ(gifts[0].lines, 1);
    EXPECT_EQ(gifts[0].message, "A gift for your first clear!");

    // Next opens stage 2; a second press in the same frame does nothing more. (The popup is
    // gone once the next stage opens, so the second press comes first.)
    r->NextBtnCallback();
    Tap(r->nextButton());
    EXPECT_TRUE(OpensStage(2));
    EXPECT_EQ(AnalyticsUtility::Count("Stage"), 1);
}

TEST_F(ResultPopupTest, AStarStepGivesItsRubiesOnTheFirstClearOnlyAndAReplayGivesNothing) {
    // Stage 5 completes the first step of five stages (its step count is 0): 10 rubies.
    ASSERT_EQ(StageData::GetStep(5), 0);
    const int reward = StageData::GetStepReward(5);
    ASSERT_GT(reward, 0);
    struct Case {
        const char* name;
        int playerStage;
        int rubies;
        bool first;
    };
    for (const Case& c : {Case{"first clear", 5, reward, true}, Case{"replay", 6, 0, false}}) {
        SCOPED_TRACE(c.name);
        AddMap(5, emptyMap());
        user()->SetStage(c.playerStage);
        const int before = user()->Coin();
        const int stageEvents = AnalyticsUtility::Count("Stage");
        gifts.clear();
        PlayToResult(5);
        ResultPopup* r = Settle();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->isFirstClear(), c.first);
        EXPECT_EQ(r->rewardBoxShown(), c.first);
        // A replay shows the score where the reward would be.
        EXPECT_EQ(r->scoreLabel().empty(), c.first) << r->scoreLabel();
        if (!c.first) {
            EXPECT_NE(r->scoreLabel().find(std::to_string(GameScene::Instance()->m_score)),
                      std::string::npos);
        }
        EXPECT_EQ(user()->Coin() - before, c.rubies);
        EXPECT_EQ(user()->Stage(), c.first ? 6 : c.playerStage);
        EXPECT_EQ(AnalyticsUtility::Count("Stage") - stageEvents, c.first ? 1 : 0);
        EXPECT_EQ(gifts.size(), c.first ? 1u : 0u);
        if (c.first) {
            EXPECT_FLOAT_EQ(r->gauge(), 1.f);
        }
        EXPECT_TRUE(r->nextShown());
    }
}

TEST_F(ResultPopupTest, StarsOnlyRiseAndTheEarlierBestShowsUnlit) {
    AddMap(1, emptyMap());
    user()->SetStar(1, 3);
    user()->SetStage(2);
    PlayToResult(1);
    ResultPopup* r = Settle();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->litStars(), 1);
    EXPECT_EQ(r->shownStars(), 3);
    EXPECT_EQ(user()->GetStar(1), 3);
}

TEST_F(ResultPopupTest, TheContinueChargesItsCostAndClearsTheBottomRows) {
    struct Case {
        const char* name;
        int continuesBefore;
        int cost;
        int rows;
    };
    for (const Case& c : {Case{"first", 0, 100, 1}, Case{"fourth", 3, 400, 3}}) {
        SCOPED_TRACE(c.name);
        AddMap(1, failingMap());
        user()->ModifyRuby(1000 - user()->Coin(), "");
        AutoPlayer::Settings s;
        s.answerResult = false;
        s.maxVolleys = 1;
        s.fixedAim = 0.f;
        AutoPlayer::Install(s);
        GameScene* g = Open(1);
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
        g->m_continueCount = c.continuesBefore;
        ASSERT_TRUE(RunUntilStatus(GameStatus::RESULT, 60.f));
        app->RunFrames(3);
        FailPopup* fail = topAs<FailPopup>();
        ASSERT_NE(fail, nullptr);
        EXPECT_EQ(fail->cost(), c.cost);
        EXPECT_EQ(fail->costLabel(), std::to_string(c.cost));
        // The message counts the rows in the language's plural form ("the bottom line", "the bottom 3
        // lines").
        EXPECT_EQ(fail->message(), Localization::Instance()->GetPlural(FailPopup::kMainText, c.rows));
        EXPECT_EQ(c.rows == 1, fail->message().find(std::to_string(c.rows)) == std::string::npos);

        Tap(fail->continueButton());
        EXPECT_EQ(user()->Coin(), 1000 - c.cost);
        EXPECT_EQ(top(), nullptr) << "the popup closes";
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 5.f));
        EXPECT_FALSE(g->isFail);
        EXPECT_EQ(g->m_continueCount, c.continuesBefore + 1);
        // The bottom rows are empty again.
        for (auto& w : BlockData::Pool()) {
            BlockController* b = w.get();
            if (b && b->gameObject()->activeInHierarchy()) {
                EXPECT_GE(b->position().y, c.rows);
            }
        }
    }
}

TEST_F(ResultPopupTest, AContinueThePlayerCannotPayDoesNothingAndGivingUpShowsTheFailedResult) {
    AddMap(1, failingMap());
    user()->ModifyRuby(99 - user()->Coin(), "");
    PlayToResult(1);
    FailPopup* fail = topAs<FailPopup>();
    ASSERT_NE(fail, nullptr);
    Tap(fail->continueButton());
    EXPECT_EQ(user()->Coin(), 99);
    EXPECT_EQ(topAs<FailPopup>(), fail);
    GameScene* g = GameScene::Instance();
    const int failed = g->GetInstanceID();
    EXPECT_TRUE(g->isFail);
    EXPECT_EQ(g->status(), GameStatus::RESULT);

    // The back key gives up: the result popup in its failed form.
    app->InjectKeyPress(engine::KeyCode::Escape);
    app->RunFrames(3);
    ResultPopup* r = topAs<ResultPopup>();
    ASSERT_NE(r, nullptr);
    r = Settle();
    EXPECT_FALSE(r->isClear());
    EXPECT_EQ(r->shownStars(), 0);
    EXPECT_TRUE(r->retryShown());
    EXPECT_FALSE(r->nextShown());
    EXPECT_FALSE(r->rewardBoxShown());
    EXPECT_EQ(user()->Stage(), 1);
    // Its routine still reports the stage's end.
    EXPECT_EQ(AnalyticsUtility::Count("StageClear"), 1);
    EXPECT_EQ(AnalyticsUtility::Count("Stage"), 0);
    // The back key does nothing here; retry opens the same stage again.
    app->InjectKeyPress(engine::KeyCode::Escape);
    app->RunFrames(3);
    EXPECT_EQ(topAs<ResultPopup>(), r);
    Tap(r->retryButton());
    EXPECT_TRUE(OpensStage(1));
    EXPECT_NE(GameScene::Instance()->GetInstanceID(), failed);
}

TEST_F(ResultPopupTest, TheBotPlaysThroughThePopupsAndTheProfileKeepsTheStars) {
    AddMap(1, emptyMap());
    AddMap(2, failingMap());
    AddMap(3, emptyMap());
    user()->SetStage(1);
    app->assets().SetRoots({content.path(), BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
    AutoPlayer::Settings s;
    s.lastStage = 3;
    StageRun first = AutoPlayer::PlayStage(*app, 1, s);
    EXPECT_TRUE(first.clear);
    // Its next button opened stage 2 already.
    EXPECT_EQ(GameScene::CurrencyStage, 2);
    StageRun second = AutoPlayer::PlayStage(*app, 2, s);
    EXPECT_TRUE(second.ended);
    EXPECT_FALSE(second.clear);
    // A failure is given up and retried.
    EXPECT_EQ(GameScene::CurrencyStage, 2);
    StageRun third = AutoPlayer::PlayStage(*app, 3, s);
    EXPECT_TRUE(third.clear);
    EXPECT_EQ(user()->GetStar(1), 1);
    EXPECT_EQ(user()->GetStar(2), 0);
    EXPECT_EQ(user()->Stage(), 2);
    EXPECT_EQ(user()->Coin(), ResultPopup::kFirstGiftRuby);
}
