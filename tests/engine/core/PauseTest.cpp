// A paused application (a minimised or hidden window) simulates nothing until it resumes.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {
struct Counter : engine::Behaviour {
    int updates = 0, fixed = 0;
    std::vector<bool> pauses;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};
class PauseTest : public EngineTest {};
}  // namespace

TEST_F(PauseTest, NothingRunsWhilePausedAndTimeStandsStill) {
    auto* counter = engine::GameObject::Create("counter")->AddComponent<Counter>();
    app.RunFrames(3);
    const int updates = counter->updates, fixed = counter->fixed;
    const double time = engine::Time::timeAsDouble();
    // The event is only queued here; the next frame reads it, which is why one more update is
    // allowed below.
    app.InjectEvent(engine::InputEvent::Pause(true));
    app.RunFrames(2);  // the frame that reads the pause still runs, then none
    const int updatesAtPause = counter->updates;
    EXPECT_LE(updatesAtPause, updates + 1);
    app.RunFrames(30);
    EXPECT_EQ(counter->updates, updatesAtPause);
    EXPECT_LE(counter->fixed, fixed + 2);
    // Thirty-two frames of 1/60 s would move the clock by about 0.53 s, so a limit of 0.05 s
    // (three frames) shows that it stopped, while leaving room for the frame that reads the pause.
    EXPECT_LT(engine::Time::timeAsDouble() - time, 0.05);
    EXPECT_TRUE(app.isPaused());

    app.InjectEvent(engine::InputEvent::Pause(false));
    app.RunFrames(3);
    EXPECT_FALSE(app.isPaused());
    EXPECT_GT(counter->updates, updatesAtPause);
    // One call per change, in order: the thirty paused frames must not repeat the first one.
    EXPECT_EQ(counter->pauses, (std::vector<bool>{true, false}));
}
