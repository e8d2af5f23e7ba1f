/*
 * Runs coroutines through the real frame loop and checks when they start, wait, resume and end. A
 * routine started on a behaviour runs at once to its first wait; the tests then advance frames and
 * compare counters, logs or the number of live routines. A routine's life hangs on its object
 * being active, on its handle and on its own exceptions, and each of these is tried. Compile-time
 * checks cover which conditions a wait accepts, and the last tests build their own applications to
 * check the clock that the waits rely on.
 */
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
struct Host : Behaviour {};

class RoutineTest : public EngineTest {
  protected:
    // Base classes are built first, so the fixture's application is already there when this
    // initialiser creates the object.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
};
}  // namespace

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
    // The lambda is a named local because a coroutine reads its captures through the closure
    // object, which is not copied into the coroutine frame. A temporary closure would be gone by
    // the time the body resumes.
    auto r = [this]() -> Routine {
        log.push_back("a");
        co_await NextFrame{};
        log.push_back("b");
    };
    host->StartCoroutine(r());
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    app.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(app.routines().count(), 0u);
}

TEST_F(RoutineTest, ScaledWaitStandsStillAtTimeScaleZeroWhileRealtimeFinishes) {
    bool scaledDone = false, realDone = false;
    auto scaled = [&]() -> Routine {
        co_await WaitForSeconds(0.5f);
        scaledDone = true;
    };
    auto real = [&]() -> Routine {
        co_await WaitForSecondsRealtime(0.5f);
        realDone = true;
    };
    Time::SetTimeScale(0.f);
    host->StartCoroutine(scaled());
    host->StartCoroutine(real());
    // Sixty frames are one real second, twice the wait, yet at scale 0 no scaled time passes.
    app.RunFrames(60);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    Time::SetTimeScale(1.f);
    // The scaled wait still has its whole 0.5 s to go, which is 30 frames; the extra one absorbs
    // rounding.
    app.RunFrames(31);
    EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineTest, OneFrameLongWaitTakesOneFrame) {
    int resumed = 0;
    auto r = [&]() -> Routine {
        for (int i = 0; i < 10; ++i) {
            // Each wait is exactly one frame long, so a rounding error in the comparison would
            // cost a second frame and leave fewer than 10 resumes after 10 frames.
            co_await WaitForSeconds(1.f / 60.f);
            ++resumed;
        }
    };
    host->StartCoroutine(r());
    app.RunFrames(10);
    EXPECT_EQ(resumed, 10);
}

TEST_F(RoutineTest, DeactivationStopsTheRoutineForGood) {
    int steps = 0;
    auto r = [&]() -> Routine {
        while (true) {
            ++steps;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(r());
    app.RunFrames(3);
    // One step at the start plus one for each of the three frames.
    EXPECT_EQ(steps, 4);
    host->gameObject()->SetActive(false);
    EXPECT_EQ(app.routines().count(), 0u);
    host->gameObject()->SetActive(true);
    app.RunFrames(3);
    // Reactivating the object does not bring the routine back, so the count stays at 4.
    EXPECT_EQ(steps, 4);
}

TEST_F(RoutineTest, DisablingOnlyTheBehaviourKeepsItRunning) {
    int steps = 0;
    auto r = [&]() -> Routine {
        while (true) {
            ++steps;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(r());
    host->SetEnabled(false);
    app.RunFrames(2);
    // One step at the start and two from the frames: unlike deactivating the object, disabling the
    // behaviour ends nothing.
    EXPECT_EQ(steps, 3);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    bool after = false, resumedLater = false;
    auto r = [&]() -> Routine {
        co_await NextFrame{};
        host->gameObject()->SetActive(false);
        after = true;  // the body runs on to its next wait
        co_await NextFrame{};
        resumedLater = true;
    };
    host->StartCoroutine(r());
    app.RunFrames(3);
    EXPECT_TRUE(after);
    EXPECT_FALSE(resumedLater);
    EXPECT_EQ(app.routines().count(), 0u);
}

TEST_F(RoutineTest, NestedRoutinesRunInOrderAndResumeTheCaller) {
    // The tag is taken by value, so the coroutine frame holds its own copy for use after the wait.
    auto inner = [&](std::string tag) -> Routine {
        log.push_back(tag + "1");
        co_await NextFrame{};
        log.push_back(tag + "2");
    };
    auto outer = [&]() -> Routine {
        log.push_back("o1");
        co_await inner("a");
        co_await inner("b");
        log.push_back("o2");
    };
    host->StartCoroutine(outer());
    EXPECT_EQ(log, (std::vector<std::string>{"o1", "a1"}));
    // Awaiting a routine or returning from one costs no frame. The first frame logs a2, returns to
    // the caller and goes straight into b1; the second logs b2 and then o2.
    app.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"o1", "a1", "a2", "b1", "b2", "o2"}));
}

TEST_F(RoutineTest, StoppingTheOuterRoutineFreesTheNestedOne) {
    struct Guard {
        int* n;
        // Counts coroutine frames being freed, since a local's destructor runs when its suspended
        // frame is destroyed.
        ~Guard() { ++*n; }
    };
    int destroyed = 0;
    bool innerResumed = false;
    auto inner = [&]() -> Routine {
        Guard g{&destroyed};
        co_await WaitForSeconds(10.f);
        innerResumed = true;
    };
    auto outer = [&]() -> Routine {
        Guard g{&destroyed};
        co_await inner();
    };
    Coroutine h = host->StartCoroutine(outer());
    app.Tick();
    host->StopCoroutine(h);
    // Both guards, outer and inner, are gone as soon as the stop call returns, without waiting for
    // a frame.
    EXPECT_EQ(destroyed, 2);
    app.RunFrames(5);
    EXPECT_FALSE(innerResumed);
    EXPECT_FALSE(app.routines().IsRunning(h));
}

TEST_F(RoutineTest, ConditionWaitsAreCheckedOncePerFrameFromTheNext) {
    int flag = 0;
    int untilAt = -1, whileAt = -1;
    auto a = [&]() -> Routine {
        co_await WaitUntil([&] { return flag == 1; });
        untilAt = Time::frameCount();
    };
    auto b = [&]() -> Routine {
        co_await WaitWhile([&] { return flag == 0; });
        whileAt = Time::frameCount();
    };
    host->StartCoroutine(a());
    host->StartCoroutine(b());
    app.RunFrames(3);
    EXPECT_EQ(untilAt, -1);
    flag = 1;
    app.Tick();
    // Three frames pass with the flag at 0, and the fourth sees it set and resumes both routines
    // in that same frame.
    EXPECT_EQ(untilAt, 4);
    EXPECT_EQ(whileAt, 4);
}

// A condition written inside the co_await may not own anything (the compiler would free what it
// owns twice); one built beforehand and passed by name may.
namespace {
auto owningCondition = [s = std::string("owned")] { return s.empty(); };
}  // namespace
// A type without a reference stands for a temporary, like a condition written inside the co_await;
// one with & stands for a named object. A captured int owns nothing and passes, while a captured
// string or a std::function is accepted only by name.
static_assert(std::is_constructible_v<WaitUntil, decltype([] { return true; })>);
static_assert(std::is_constructible_v<WaitWhile, decltype([n = 3] { return n > 0; })>);
static_assert(!std::is_constructible_v<WaitUntil, decltype(owningCondition)>);
static_assert(!std::is_constructible_v<WaitWhile, std::function<bool()>>);
static_assert(std::is_constructible_v<WaitUntil, decltype(owningCondition)&>);
static_assert(std::is_constructible_v<WaitWhile, std::function<bool()>&>);

// A condition may stop its own routine (here by deactivating the object) and still use what it
// captured until it returns.
TEST_F(RoutineTest, AConditionThatStopsItsOwnRoutineRunsToItsEnd) {
    for (bool until : {true, false}) {
        SCOPED_TRACE(until ? "WaitUntil" : "WaitWhile");
        std::string seen;
        bool resumed = false;
        // Ends the wait either way, after stopping the routine.
        std::function<bool()> condition = [this, &seen, until, kept = std::string(40, 'k')] {
            host->gameObject()->SetActive(false);
            // Reads the capture after the routine has been stopped, so the callable must outlive
            // the routine's end until this call returns.
            seen = kept;
            return until;
        };
        auto r = [&]() -> Routine {
            if (until)
                co_await WaitUntil(condition);
            else
                co_await WaitWhile(condition);
            resumed = true;
        };
        // The first pass leaves the object inactive, and an inactive object refuses to start
        // routines.
        host->gameObject()->SetActive(true);
        host->StartCoroutine(r());
        app.Tick();
        EXPECT_EQ(seen, std::string(40, 'k'));
        EXPECT_FALSE(resumed);
        EXPECT_EQ(app.routines().count(), 0u);
    }
}

TEST_F(RoutineTest, FixedUpdateWaitResumesOncePerPhysicsStep) {
    int64_t steps = 0;
    auto r = [&]() -> Routine {
        while (true) {
            co_await WaitForFixedUpdate{};
            EXPECT_TRUE(Time::inFixedTimeStep());
            ++steps;
        }
    };
    host->StartCoroutine(r());
    app.RunFrames(60);
    // Sixty frames are one second, and steps of 0.02 s make 50 of them, so some frames hold no
    // step and resume nothing.
    EXPECT_EQ(steps, 50);
}

TEST_F(RoutineTest, InactiveObjectRefusesToStartAndExceptionsStopOnlyTheirRoutine) {
    LogCapture cap;
    host->gameObject()->SetActive(false);
    auto r = []() -> Routine { co_await NextFrame{}; };
    EXPECT_FALSE(host->StartCoroutine(r()));
    EXPECT_TRUE(cap.Contains("inactive"));
    host->gameObject()->SetActive(true);

    bool other = false;
    auto throwing = []() -> Routine {
        co_await NextFrame{};
        throw 42;
    };
    auto fine = [&]() -> Routine {
        co_await NextFrame{};
        co_await NextFrame{};
        other = true;
    };
    host->StartCoroutine(throwing());
    host->StartCoroutine(fine());
    // The throw comes in the first frame and the other routine needs a second one, so its flag
    // shows that the scheduler kept going after the exception.
    app.RunFrames(3);
    EXPECT_TRUE(other);
    EXPECT_TRUE(cap.Contains("exception"));
}

// Physics steps per simulated second follow the time scale; scale 0 runs none.
TEST(FrameClock, FixedStepsFollowTheTimeScale) {
    struct Case {
        float scale;
        int64_t steps;
    };
    // At scale 3 each frame adds 0.05 s of game time, or 3 s over 60 frames, which is 150 steps of
    // 0.02 s. Real time stays at 1 s for each scale.
    for (Case c : {Case{0.f, 0}, Case{1.f, 50}, Case{2.f, 100}, Case{3.f, 150}}) {
        Application app(std::make_unique<HeadlessBackend>());
        Time::SetTimeScale(c.scale);
        app.RunFrames(60);
        EXPECT_EQ(Time::fixedStepCount(), c.steps) << "scale " << c.scale;
        EXPECT_NEAR(Time::realtimeSinceStartup(), 1.f, 1e-5);
        EXPECT_NEAR(Time::time(), c.scale, 1e-4);
    }
}

TEST(FrameClock, LongFrameIsCappedByMaximumDeltaTime) {
    Application app(std::make_unique<HeadlessBackend>(Vector2Int{720, 1280}, 2.0));
    app.Tick();
    EXPECT_NEAR(Time::deltaTime(), 1.f / 3.f, 1e-6);
    EXPECT_EQ(Time::fixedStepCount(), 16);  // 0.333 s of 0.02 s steps
}
