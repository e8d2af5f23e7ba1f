/*
 * Feeds touches, mouse buttons, keys and focus changes into the application and checks what game
 * code sees in each frame. Injected input waits in a queue until a frame reads it, and a release
 * that follows its press in the same frame is put off to the next, so that short taps and clicks
 * are not lost.
 */
#include "engine/input/Input.h"
#include "support/EngineFixture.h"

using namespace engine;

TEST_F(EngineTest, TouchPhasesAdvanceOneChangePerFrame) {
    app.InjectTouch(0, TouchPhase::Began, {100, 200});
    app.InjectTouch(0, TouchPhase::Moved, {110, 220});
    app.InjectTouch(0, TouchPhase::Ended, {120, 240});  // same frame: seen next frame
    app.Tick();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The move is folded into the first frame: the phase stays Began, but the position is already
    // the later one.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{110, 220}));
    app.Tick();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{120, 240}));
    app.Tick();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(EngineTest, HeldTouchIsStationaryUntilItMoves) {
    app.InjectTouch(3, TouchPhase::Began, {10, 10});
    app.Tick();
    app.Tick();
    // The argument is an index into the current touches, not the finger's id, which is 3 here.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    app.InjectTouch(3, TouchPhase::Moved, {15, 10});
    app.Tick();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 0}));
}

TEST_F(EngineTest, MouseClickAndBackKeyAreSeenAsDownThenUp) {
    app.InjectMouseButton(0, true, {5, 6});
    app.InjectMouseButton(0, false, {5, 6});
    app.InjectKeyPress(KeyCode::Escape);
    app.Tick();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The key press queued behind the deferred release waits its turn.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    app.Tick();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    app.Tick();
    // The key press brings its own release, which is again seen one frame after the down.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(EngineTest, FocusAndPauseReachActiveBehaviours) {
    struct Listener : Behaviour {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    };
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    app.RaiseFocus(false);
    app.RaisePause(true);
    app.RaisePause(false);
    app.RaiseFocus(true);
    app.Tick();
    // Changes that cancel each other out are still delivered one by one, in the order raised.
    EXPECT_EQ(l->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(app.hasFocus());
}
