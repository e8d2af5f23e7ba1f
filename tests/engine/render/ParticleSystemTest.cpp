// Particle emission, lifetime and play state, stepped through real frames (1/60 s each).

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Advances particle systems by running the app's own frames, so the counts below follow from whole
// steps. Unless a test shortens it, the 10 s lifetime set by Make outlasts the run, and the
// particle count is then the total emitted so far.
class ParticleTest : public EngineTest {
  protected:
    // A system that emits only what a test asks for.
    ParticleSystem* Make(bool playOnAwake = true) {
        // Created inactive so that playOnAwake is already set when SetActive(true) decides whether
        // the system starts. Tests set bursts and rates after Make returns, but before the first
        // frame runs.
        GameObject* go = GameObject::Create("fx", nullptr, false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0.f;
        ps->startLifetime = 10.f;
        ps->loop = false;
        ps->duration = 1.f;
        ps->playOnAwake = playOnAwake;
        go->SetActive(true);
        return ps;
    }
    // Rounds to the nearest frame, since a product just under a whole number would lose a frame if
    // truncated: 0.35 s is 21 frames.
    void Seconds(float s) { app.RunFrames(static_cast<int>(std::lround(s * 60.f))); }
};
}  // namespace

TEST_F(ParticleTest, BurstsEmitExactCountsAtTheirTimesAndAgainEachLoop) {
    auto* ps = Make();
    ps->loop = true;
    ps->duration = 0.5f;
    ps->bursts = {{0.f, 37}, {0.2f, 5, 3, 0.05f}};  // 37 at once, then 5 at 0.2, 0.25, 0.3
    app.Tick();
    EXPECT_EQ(ps->particleCount(), 37);
    Seconds(0.2f);  // now at 0.217 s
    EXPECT_EQ(ps->particleCount(), 42);
    Seconds(0.1f);  // 0.317 s
    EXPECT_EQ(ps->particleCount(), 52);
    // 34 frames in all, 0.567 s: past the 0.5 s duration the time wraps to about 0.067 s.
    Seconds(0.25f);  // second cycle has begun: its first burst fired once more
    EXPECT_EQ(ps->particleCount(), 52 + 37);
    EXPECT_LT(ps->time(), 0.1f);
}

TEST_F(ParticleTest, ParticlesEndAfterTheirLifetimeThenTheSystemStopsByItself) {
    auto* ps = Make();
    ps->duration = 0.2f;
    ps->rateOverTime = 100.f;
    ps->startLifetime = 0.5f;
    int stops = 0;
    ps->onStopped.Add([&] { ++stops; });
    EXPECT_TRUE(ps->isPlaying());
    Seconds(0.1f);
    // 100 per second for 0.1 s is 10. The margin of one allows for emission that is fractional per
    // frame, about 1.67 particles.
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    EXPECT_NEAR(ps->time(), 0.1f, 1e-3f);
    Seconds(0.3f);  // 0.4 s: emission over, the last particles still alive
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    // Without looping, time holds at the duration while the last particles live out, and returns
    // to 0 once the system has stopped.
    EXPECT_FLOAT_EQ(ps->time(), ps->duration);
    EXPECT_GT(ps->particleCount(), 0);
    for (const auto& p : ps->particles()) EXPECT_LT(p.age, p.lifetime);
    Seconds(0.35f);  // 0.75 s: every particle born by 0.2 s has lived its 0.5 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->time(), 0.f);
    EXPECT_EQ(stops, 1);
    Seconds(0.5f);
    EXPECT_EQ(stops, 1);
}

TEST_F(ParticleTest, StopPauseClearAndPlayChangeStateAsDocumented) {
    auto* ps = Make();
    ps->bursts = {{0.f, 20}};
    ps->startLifetime = 0.5f;
    app.Tick();
    ASSERT_EQ(ps->particleCount(), 20);

    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    float t = ps->time();
    // One second is twice the lifetime, so particles that went on ageing during the pause would
    // all be gone.
    Seconds(1.f);  // frozen: nothing ages, nothing dies
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_EQ(ps->time(), t);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());

    ps->Stop();  // stop emitting: the particles live out, then it stops
    // An in-between state: no longer playing, yet not stopped while particles remain. The 0.6 s
    // that follow outlast their 0.5 s lifetime.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 20);
    Seconds(0.6f);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    app.Tick();
    EXPECT_EQ(ps->particleCount(), 20) << "Play after a stop starts the cycle again";
    ps->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    app.Tick();
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "Clear keeps a playing system playing";
}

TEST_F(ParticleTest, ScaledTimeStopsAtTimeScaleZeroUnlessUnscaled) {
    auto* scaled = Make();
    auto* unscaled = Make();
    unscaled->useUnscaledTime = true;
    for (auto* ps : {scaled, unscaled}) {
        ps->rateOverTime = 60.f;
        // At 60 per second, one second would bring 60 particles, none old enough to die, so a
        // count of 25 comes from the cap.
        ps->maxParticles = 25;
    }
    Time::SetTimeScale(0.f);
    Seconds(1.f);
    EXPECT_EQ(scaled->particleCount(), 0);
    EXPECT_EQ(scaled->time(), 0.f);
    EXPECT_EQ(unscaled->particleCount(), 25) << "capped at maxParticles";
    // The scale is set through a static call, not on this test's systems, so it is put back to 1
    // here.
    Time::SetTimeScale(1.f);
}

TEST_F(ParticleTest, PlayOnAwakeDecidesWhetherActivationStartsIt) {
    auto* waiting = Make(false);
    waiting->bursts = {{0.f, 3}};
    app.Tick();
    EXPECT_TRUE(waiting->isStopped());
    EXPECT_EQ(waiting->particleCount(), 0);
    waiting->Play();
    app.Tick();
    EXPECT_EQ(waiting->particleCount(), 3);

    auto* eager = Make(true);
    eager->bursts = {{0.f, 4}};
    app.Tick();
    EXPECT_EQ(eager->particleCount(), 4);
    // Hiding clears it quietly; showing again plays it afresh.
    int stops = 0;
    eager->onStopped.Add([&] { ++stops; });
    // Takes effect at once, with no frame in between. The later count of 4, not 8, shows that the
    // old particles stay gone.
    eager->gameObject()->SetActive(false);
    EXPECT_EQ(eager->particleCount(), 0);
    eager->gameObject()->SetActive(true);
    EXPECT_TRUE(eager->isPlaying());
    app.Tick();
    EXPECT_EQ(eager->particleCount(), 4);
    EXPECT_EQ(stops, 0);
}

TEST_F(ParticleTest, ShapesPlaceAndAimNewParticles) {
    // The checks are plain function pointers and cannot capture, so their limits repeat the
    // settings made in the loop below: radius 1.5, speed 2, and a 2 x 0.5 box centred on the
    // origin, with half sizes 1 and 0.25. Change both places together.
    struct ShapeCase {
        ParticleSystem::ShapeType shape;
        bool (*inside)(const ParticleSystem::Particle&);
    };
    const ShapeCase cases[] = {
        {ParticleSystem::ShapeType::Point,
         [](const ParticleSystem::Particle& p) {
             return p.position == Vector2{} && std::fabs(p.velocity.magnitude() - 2.f) < 1e-4f;
         }},
        {ParticleSystem::ShapeType::Circle,
         [](const ParticleSystem::Particle& p) {
             return p.position.magnitude() <= 1.5f + 1e-4f && Vector2::Dot(p.position, p.velocity) >= 0.f;
         }},
        {ParticleSystem::ShapeType::Cone,  // within 30 degrees of straight up
         [](const ParticleSystem::Particle& p) {
             // The least upward speed, at the edge of the cone, is 2 * cos(30 degrees) = 1.732.
             return std::fabs(p.position.x) <= 1.5f &&
                    p.velocity.y >= 2.f * std::cos(30.f * Mathf::Deg2Rad) - 1e-4f;
         }},
        {ParticleSystem::ShapeType::Box,
         [](const ParticleSystem::Particle& p) {
             return std::fabs(p.position.x) <= 1.f && std::fabs(p.position.y) <= 0.25f &&
                    p.velocity == Vector2{0.f, 2.f};
         }},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        // Not started and not ticked, so Emit is the only source and the particles are checked
        // just as they were born.
        auto* ps = Make(false);
        ps->shape = c.shape;
        ps->radius = 1.5f;
        ps->coneAngle = 30.f;
        ps->boxSize = {2.f, 0.5f};
        ps->startSpeed = 2.f;
        ps->Emit(200);
        ASSERT_EQ(ps->particleCount(), 200);
        for (const auto& p : ps->particles()) ASSERT_TRUE(c.inside(p)) << p.position.x << "," << p.position.y;
    }
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAMovingEmitterAndFallWithGravity) {
    auto* local = Make();
    auto* world = Make();
    world->simulationSpace = ParticleSystem::SimulationSpace::World;
    for (auto* ps : {local, world}) {
        ps->shape = ParticleSystem::ShapeType::Point;
        ps->startSpeed = 0.f;
        ps->gravityModifier = 1.f;
        ps->bursts = {{0.f, 1}};
        ps->transform()->SetPosition({2.f, 0.f});
    }
    // This frame emits the particle while the emitter is still at x 2. If the move to 5 came
    // first, the world particle would be born at 5 instead.
    app.Tick();
    for (auto* ps : {local, world}) ps->transform()->SetPosition({5.f, 0.f});
    Seconds(0.5f);
    // Local particles ride with the emitter (drawn through its transform); world ones stay at x 2.
    EXPECT_NEAR(local->particles()[0].position.x, 0.f, 1e-5f);
    EXPECT_NEAR(world->particles()[0].position.x, 2.f, 1e-5f);
    // Half a second of 9.81 units/s^2 (Euler steps land a little past the exact 1.23).
    for (auto* ps : {local, world}) EXPECT_NEAR(ps->particles()[0].position.y, -0.5f * 9.81f * 0.25f, 0.1f);
    // Bounds are in world units for both spaces: the local particle's x 0 plus the emitter's 5
    // gives 5.
    EXPECT_NEAR(world->bounds().center().x, 2.f, 0.01f);
    EXPECT_NEAR(local->bounds().center().x, 5.f, 0.01f);
}
