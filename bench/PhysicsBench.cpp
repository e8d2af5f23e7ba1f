// Cost of one physics step through the engine's layer against raw Box2D doing the same work:
// 100 balls bouncing at constant speed inside a 9 x 11 field of blocks and walls, each contact
// putting the ball back to its cruising speed as the game's balls do. Counters: `ours_us` and
// `raw_us` per step, and `ratio` = ours / raw. Arg 1 runs with continuous collision, 0 without.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
constexpr int kBalls = 100;
constexpr int kColumns = 9;
constexpr int kRows = 11;
constexpr float kCell = 0.8f;
constexpr float kBlock = 0.78f;
constexpr float kRadius = 0.1f;
constexpr float kSpeed = 20.f;
constexpr float kStep = 0.02f;
constexpr float kWall = 1.f;
constexpr int kWarmUpSteps = 50;

struct Box {
    float x, y, w, h;
};
struct Launch {
    float x, y, vx, vy;
};

// Blocks on every other cell above the two launch rows, and four walls around the field.
std::vector<Box> fieldBoxes() {
    std::vector<Box> boxes;
    for (int row = 2; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col)
            if ((row + col) % 2 == 0)
                boxes.push_back({(col + 0.5f) * kCell, (row + 0.5f) * kCell, kBlock, kBlock});
    const float w = kColumns * kCell, h = kRows * kCell;
    boxes.push_back({-kWall * 0.5f, h * 0.5f, kWall, h + 2 * kWall});
    boxes.push_back({w + kWall * 0.5f, h * 0.5f, kWall, h + 2 * kWall});
    boxes.push_back({w * 0.5f, -kWall * 0.5f, w, kWall});
    boxes.push_back({w * 0.5f, h + kWall * 0.5f, w, kWall});
    return boxes;
}

std::vector<Launch> launches() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0.2f, kColumns * kCell - 0.2f), y(0.2f, 2 * kCell - 0.2f);
    std::uniform_real_distribution<float> angle(0.35f, 2.8f);
    std::vector<Launch> out;
    for (int i = 0; i < kBalls; ++i) {
        float a = angle(rng);
        out.push_back({x(rng), y(rng), std::cos(a) * kSpeed, std::sin(a) * kSpeed});
    }
    return out;
}

void keepSpeed(b2Body* ball) {
    b2Vec2 v = ball->GetLinearVelocity();
    if (v.Normalize() > 1e-5f) ball->SetLinearVelocity(kSpeed * v);
}

// ---- raw Box2D ---------------------------------------------------------------------------------

class RawField final : public b2ContactListener {
  public:
    explicit RawField(bool continuous) : world_(b2Vec2(0.f, 0.f)) {
        world_.SetContactListener(this);
        world_.SetContinuousPhysics(continuous);
        for (const Box& b : fieldBoxes()) {
            b2BodyDef def;
            def.position.Set(b.x, b.y);
            b2PolygonShape shape;
            shape.SetAsBox(b.w * 0.5f, b.h * 0.5f);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.restitutionThreshold = 0.0001f;
            world_.CreateBody(&def)->CreateFixture(&fd);
        }
        for (const Launch& l : launches()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(l.x, l.y);
            def.linearVelocity.Set(l.vx, l.vy);
            def.fixedRotation = true;
            def.angularDamping = 0.05f;
            b2Body* body = world_.CreateBody(&def);
            b2CircleShape shape;
            shape.m_radius = kRadius;
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = 1.f;
            fd.friction = 0.f;
            fd.restitution = 1.f;
            fd.restitutionThreshold = 0.0001f;
            fd.filter.categoryBits = 0x0002;  // balls pass through each other
            fd.filter.maskBits = 0xFFFF & ~0x0002;
            body->CreateFixture(&fd);
            b2MassData mass{1.f, b2Vec2_zero, 0.f};
            body->SetMassData(&mass);
        }
        begun_.reserve(256);
    }

    void Step() {
        world_.Step(kStep, 4, 2);
        for (b2Body* ball : begun_) keepSpeed(ball);
        contactsBegun_ += static_cast<int64_t>(begun_.size());
        begun_.clear();
    }
    int64_t contactsBegun() const { return contactsBegun_; }

  private:
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) return;
        for (b2Body* b : {c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()})
            if (b->GetType() == b2_dynamicBody) begun_.push_back(b);
    }
    void EndContact(b2Contact*) override { ++ended_; }

    b2World world_;
    std::vector<b2Body*> begun_;
    int64_t contactsBegun_ = 0;
    int ended_ = 0;
};

// ---- the engine ----------------------------------------------------------------------------------

struct SpeedKeeper : engine::Behaviour {
    engine::Rigidbody2D* body = nullptr;
    void OnCollisionEnter2D(engine::Collision2D&) override {
        engine::Vector2 v = body->velocity();
        if (v.magnitude() > 1e-5f) body->SetVelocity(v.normalized() * kSpeed);
    }
};

class EngineField {
  public:
    explicit EngineField(bool continuous) : app_(std::make_unique<engine::HeadlessBackend>()) {
        int blockLayer = engine::LayerMask::NameToLayer("Block");
        for (const Box& b : fieldBoxes()) {
            auto* go = engine::GameObject::Create("block");
            go->SetLayer(blockLayer);
            go->transform()->SetPosition({b.x, b.y, 0.f});
            go->AddComponent<engine::BoxCollider2D>()->SetSize({b.w, b.h});
        }
        int ballLayer = engine::LayerMask::NameToLayer("Ball");
        for (const Launch& l : launches()) {
            auto* go = engine::GameObject::Create("ball");
            go->SetLayer(ballLayer);
            go->SetTag("Ball");
            go->transform()->SetPosition({l.x, l.y, 0.f});
            auto* body = go->AddComponent<engine::Rigidbody2D>();
            body->SetFreezeRotation(true);
            body->SetVelocity({l.vx, l.vy});
            body->SetCollisionDetectionMode(continuous ? engine::CollisionDetectionMode2D::Continuous
                                                       : engine::CollisionDetectionMode2D::Discrete);
            auto* circle = go->AddComponent<engine::CircleCollider2D>();
            circle->SetRadius(kRadius);
            circle->SetSharedMaterial(engine::PhysicsMaterial2D{0.f, 1.f});
            go->AddComponent<SpeedKeeper>()->body = body;
        }
        world_ = &app_.GetSystem<engine::PhysicsWorld>();
    }

    void Step() { world_->FixedStep(kStep); }

  private:
    engine::Application app_;
    engine::PhysicsWorld* world_ = nullptr;
};

void BM_PhysicsBallsInField(benchmark::State& state) {
    bool continuous = state.range(0) != 0;
    EngineField ours(continuous);
    RawField raw(continuous);
    for (int i = 0; i < kWarmUpSteps; ++i) {
        ours.Step();
        raw.Step();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, rawTime{};
    bool oursFirst = true;
    for (auto _ : state) {
        // Alternate which goes first so neither always runs on the other's warm cache.
        auto t0 = Clock::now();
        if (oursFirst)
            ours.Step();
        else
            raw.Step();
        auto t1 = Clock::now();
        if (oursFirst)
            raw.Step();
        else
            ours.Step();
        auto t2 = Clock::now();
        (oursFirst ? oursTime : rawTime) += t1 - t0;
        (oursFirst ? rawTime : oursTime) += t2 - t1;
        oursFirst = !oursFirst;
    }
    double steps = static_cast<double>(state.iterations());
    state.counters["bounces"] = static_cast<double>(raw.contactsBegun()) / (steps + kWarmUpSteps);
    double oursUs = std::chrono::duration<double, std::micro>(oursTime).count() / steps;
    double rawUs = std::chrono::duration<double, std::micro>(rawTime).count() / steps;
    state.counters["ours_us"] = oursUs;
    state.counters["raw_us"] = rawUs;
    state.counters["ratio"] = rawUs > 0.0 ? oursUs / rawUs : 0.0;
}
BENCHMARK(BM_PhysicsBallsInField)->ArgName("continuous")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
