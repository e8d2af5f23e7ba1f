// Animator states, triggers and exit times, stepped through real frames (1/60 s each).

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
class AnimatorTest : public EngineTest {
  protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("block");
        child = GameObject::Create("Glow", go->transform())->AddComponent<SpriteRenderer>();
        animator = go->AddComponent<Animator>();

        auto idle = std::make_shared<AnimationClip>("idle", true);
        idle->AddPosition({{0.f, {0.f, 0.f}}, {1.f, {0.f, 0.f}}});
        // Hit: half a second sliding right while the child glow fades out.
        auto hit = std::make_shared<AnimationClip>("hit");
        hit->AddPosition({{0.f, {0.f, 0.f}}, {0.5f, {1.f, 0.f}}});
        hit->AddAlpha({{0.f, 1.f}, {0.5f, 0.f}}, "Glow");
        animator->AddState("Idle", idle);
        animator->AddState("Hit", hit);
        animator->AddTransition({"Idle", "Hit", "hit", -1.f});
        animator->AddTransition({"Hit", "Idle", "", 1.f});
    }
    void Frames(int n) { app.RunFrames(n); }
    Animator* animator = nullptr;
    SpriteRenderer* child = nullptr;
};
}  // namespace

TEST_F(AnimatorTest, TriggerStartsTheHitStateWhichReturnsAtItsExitTime) {
    EXPECT_EQ(animator->currentState(), "Idle");
    Frames(10);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_NEAR(animator->normalizedTime(), 10.f / 60.f, 1e-4f);

    animator->SetTrigger("hit");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Hit");
    EXPECT_FALSE(animator->IsTriggerSet("hit")) << "a transition consumes its trigger";
    Frames(15);  // a quarter second into a half-second clip
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(animator->transform()->localPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(child->color.a, 0.5f, 1e-3f);
    Frames(16);  // past the clip's end (exit time 1)
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_NEAR(animator->transform()->localPosition().x, 0.f, 1e-6f);
}

TEST_F(AnimatorTest, ResetTriggerPlayAndDisableControlTheMachine) {
    animator->SetTrigger("hit");
    animator->ResetTrigger("hit");
    Frames(5);
    EXPECT_EQ(animator->currentState(), "Idle");

    animator->Play("Hit", 0.8f);
    EXPECT_EQ(animator->currentState(), "Hit");
    EXPECT_NEAR(animator->transform()->localPosition().x, 0.8f, 1e-4f)
        << "Play writes its first frame at once";
    // Non-looping clips hold their last frame while normalised time keeps counting.
    animator->SetEnabled(false);
    Frames(30);
    EXPECT_NEAR(animator->normalizedTime(), 0.8f, 1e-4f) << "a disabled animator does not advance";
    animator->SetEnabled(true);
    EXPECT_EQ(animator->currentState(), "Idle") << "enabling again restarts the default state";

    LogCapture log;
    animator->AddTransition({"Idle", "Hit", "", -1.f});  // neither trigger nor exit time
    animator->AddTransition({"Idle", "Nowhere", "x", -1.f});
    animator->Play("Nowhere");
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, LoopingClipWrapsWhileNormalizedTimeCountsLoops) {
    auto spin = std::make_shared<AnimationClip>("spin", true);
    spin->AddRotation({{0.f, 0.f}, {0.5f, 180.f}});
    animator->AddState("Spin", spin, 2.f);  // twice as fast: one loop per quarter second
    animator->Play("Spin");
    Frames(21);  // 0.35 s at double speed = 0.7 s of clip = 1.4 loops
    EXPECT_NEAR(animator->normalizedTime(), 1.4f, 1e-3f);
    // 0.2 s into its second loop of 0.5 s: 72 degrees.
    EXPECT_NEAR(animator->transform()->localRotation(), 72.f, 0.05f);
}
