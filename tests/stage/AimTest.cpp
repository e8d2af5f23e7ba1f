/*
 * Checks how a touch or the joystick becomes an aim direction, a drawn guide and a volley on a
 * running stage. The fixture opens a nearly empty stage with a chosen aiming cone and keeps the
 * launch point, from which the aims and touches are offset. Injected touches take effect at the
 * next tick, while joystick calls act on the scene at once; the results are read from the scene's
 * status, the guide and the ball pool.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "stage/aim/Guide.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "support/StageFixture.h"
#include "ui/InputManager.h"

using engine::Vector2;

namespace {
// One block out of the way in the top-right corner keeps the stage going without blocking aims.
const char* kQuietMap =
    "0,12,10,10,0,1.0,0,0.\n"
    "0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,1100\n"
    "0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0\n"
    "0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0.\n"
    "0,0,0,0,0,0,0,0,0.\n";

class AimTest : public StageTest {
  protected:
    // Writes the value table, map and catalog before opening the stage, which then loads them. The
    // cone is the full opening: 160 allows 80 degrees to either side of straight up.
    GameScene* OpenQuiet(int cone = 166) {
        content.Write(
            "ScriptableDatas/StageValueTable.asset",
            "{\"shootDirection\": " + std::to_string(cone) + ", \"basicSpeed\": 240, \"healValue\": 10}");
        AddMap(1, kQuietMap);
        content.Write("catalog.json", R"({"assets": [
            {"folder": "maps", "prefix": "MapToolSave/", "extension": ".txt", "type": "text", "labels": ["Map"]},
            {"address": "ScriptableDatas/StageValueTable.asset", "file": "ScriptableDatas/StageValueTable.asset", "type": "json"}]})");
        GameScene* scene = Open(1);
        // A non-fatal check, because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        launch = BallData::GetPosition(BallData::CurrentPackage().pixel);
        return scene;
    }
    // Touches are given in screen pixels, so this needs the open stage's main camera.
    Vector2 pixels(Vector2 world) {
        engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0.f});
        return {s.x, s.y};
    }
    int launched(GameScene* scene) {
        int n = 0;
        for (auto& w : scene->ballData->pool)
            if (BallController* b = w.get(); b && b->status() != BallController::Status::IDLE) ++n;
        return n;
    }
    Vector2 launch;
};

// Degrees are measured from straight up, positive to the right.
void expectDirection(Vector2 got, float degrees) {
    Vector2 want = GameScene::DirectionOfAngle(degrees);
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
}
}  // namespace

// An aim 3 to the left at launch height is -90 degrees and is cut to -80. The point (1, -2) below
// the line gives the same aim as (1, 2) above it, about 27 degrees.
TEST_F(AimTest, AimIsKeptInsideTheConeAndMirroredAboveTheLaunchLine) {
    GameScene* scene = OpenQuiet(160);
    expectDirection(scene->aimFrom(launch + Vector2{-3.f, 0.f}), -80.f);  // far left at launch height
    expectDirection(scene->aimFrom(launch + Vector2{3.f, 0.01f}), 80.f);
    expectDirection(scene->aimFrom(launch + Vector2{0.f, 2.f}), 0.f);
    Vector2 below = scene->aimFrom(launch + Vector2{1.f, -2.f});
    Vector2 above = scene->aimFrom(launch + Vector2{1.f, 2.f});
    EXPECT_NEAR(below.x, above.x, 1e-5);
    EXPECT_NEAR(below.y, above.y, 1e-5);
}

TEST_F(AimTest, ADragOnTheFieldAimsAndTheReleaseFires) {
    GameScene* scene = OpenQuiet();
    app->InjectTouch(0, engine::TouchPhase::Began, pixels(launch + Vector2{0.5f, 3.f}));
    app->Tick();
    EXPECT_EQ(scene->status(), GameStatus::AIM);
    app->InjectTouch(0, engine::TouchPhase::Moved, pixels(launch + Vector2{-1.f, 3.f}));
    app->Tick();
    app->Tick();  // held still: the aim stays
    Vector2 aim = scene->guide->direction();
    EXPECT_LT(aim.x, 0.f);
    app->InjectTouch(0, engine::TouchPhase::Ended, pixels(launch + Vector2{-1.f, 3.f}));
    app->Tick();
    EXPECT_EQ(scene->status(), GameStatus::LAUNCH);
    // Lets the first ball leave; the rest of the volley may still be waiting, so a count above
    // zero is enough.
    app->RunFrames(3);
    EXPECT_GT(launched(scene), 0);
}

TEST_F(AimTest, DraggingOntoAButtonCancelsWithoutFiring) {
    GameScene* scene = OpenQuiet();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* button =
        engine::GameObject::CreateWith<engine::RectTransform>("PauseButton", canvasObject->transform());
    auto* rt = static_cast<engine::RectTransform*>(button->transform());
    // Anchors and pivot at the top right corner make the 200 by 200 button reach left and down
    // from it, where the touch at (700, 1260) lands.
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({200, 200});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    // Called for its effect alone, so that the manager exists before the first touch; the tick
    // then runs the new objects once.
    InputManager::Instance();
    app->Tick();

    app->InjectTouch(0, engine::TouchPhase::Began, pixels(launch + Vector2{0.f, 3.f}));
    app->Tick();
    ASSERT_EQ(scene->status(), GameStatus::AIM);
    app->InjectTouch(0, engine::TouchPhase::Moved, {700.f, 1260.f});  // over the button
    app->Tick();
    EXPECT_EQ(scene->status(), GameStatus::IDLE);
    // The aim is already gone, so this release must not fire, nor may a ball leave in the frames
    // after it.
    app->InjectTouch(0, engine::TouchPhase::Ended, {700.f, 1260.f});
    app->RunFrames(3);
    EXPECT_EQ(scene->status(), GameStatus::IDLE);
    EXPECT_EQ(launched(scene), 0);
}

TEST_F(AimTest, JoystickCentreAimsUpAndSlidingOffCancelsAndRecentres) {
    GameScene* scene = OpenQuiet();
    auto* sliderObject = engine::GameObject::CreateWith<engine::RectTransform>("Joystick");
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    scene->joystickSlider = slider;
    scene->setTouchType(TouchType::JOYSTICK);
    slider->SetValueWithoutNotify(0.5f);
    scene->setDirWithJoystick(0.5f);
    EXPECT_EQ(scene->status(), GameStatus::AIM);
    expectDirection(scene->guide->direction(), 0.f);
    // Moved off centre so that the return to 0.5 can be seen.
    slider->SetValueWithoutNotify(0.8f);
    scene->OnUIEvent(1, "", 0.5f, 0.5f);  // slid onto the field
    EXPECT_EQ(scene->status(), GameStatus::IDLE);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FALSE(slider->interactable());
    // The slider stays locked until the finger lifts, even though the aim was dropped earlier.
    scene->OnUIEvent(3, "", 0.5f, 0.5f);
    EXPECT_TRUE(slider->interactable());

    scene->setDirWithJoystick(0.25f);
    scene->OnUIEvent(3, "Joystick", 0.5f, 0.1f);  // released over the slider: fires
    EXPECT_EQ(scene->status(), GameStatus::LAUNCH);
}

TEST_F(AimTest, SegmentsEndOnWholeTilesAndTheSecondIsCappedAtSixUnits) {
    GameScene* scene = OpenQuiet();
    Guide* guide = scene->guide.get();
    // A segment keeps whole tiles and drops the rest: length 1 becomes 0.96 and length 0.5 becomes
    // 0.48.
    guide->drawLine(0, {1.f, 1.f}, {2.f, 1.f});
    EXPECT_NEAR(guide->lineList[0]->size.x, 0.96f, 1e-5);
    guide->drawLine(0, {1.f, 1.f}, {1.f, 1.5f});
    EXPECT_NEAR(guide->lineList[0]->size.x, 0.48f, 1e-5);

    // Straight up from the launch point: the top wall, then back down the long way.
    scene->setStatus(GameStatus::AIM);
    guide->setDirection({0.f, 1.f});
    // The guide follows the status and direction at the next tick, here and when it is hidden
    // below.
    app->Tick();
    ASSERT_TRUE(guide->isActive);
    EXPECT_NEAR(guide->lineList[1]->size.x, 6.f, 1e-4);
    EXPECT_TRUE(guide->firstPointTr->gameObject()->activeSelf());
    scene->setStatus(GameStatus::IDLE);
    app->Tick();
    EXPECT_FALSE(guide->isActive);
    EXPECT_FALSE(guide->firstPointTr->gameObject()->activeSelf());
}
