// Cost of one physics step through the engine's layer against raw Box2D doing the same work:
// 100 balls bouncing at constant speed inside a 9 x 11 field of blocks and walls, each contact
// putting the ball back to its cruising speed as the game's balls do.
//
// BM_PhysicsBallsInField: the engine on Box2D (`ours_us`) against raw Box2D (`raw_us`) per
// step, `ratio` = ours / raw; arg 1 with continuous collision, 0 without.
// BM_BallFlight: the game's ball flight (the engine's swept circles, `flight_us`) against raw
// Box2D with continuous collision (`box2d_ccd_us`) and against the hand-written limit
// (`limit_us`: a loop over the same circles that knows the field is a grid of boxes, with the
// same exact bounces); `x_limit` = flight / limit. `penetrations` and `box2d_penetrations`
// count ball-steps that end with a centre inside a block (checked outside the timing).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
// Blocks are 0.02 smaller than their cells, so two blocks that touch diagonally leave a slit about
// 0.03 wide between their corners. A ball is 0.2 across and cannot fit through it.
constexpr float kCell = 0.8f;
constexpr float kBlock = 0.78f;
constexpr float kRadius = 0.1f;
// At 20 units a second and 0.02 s a step a ball covers 0.4 units per step, twice its own diameter.
// This is why the way fast balls are swept matters to these measurements.
constexpr float kSpeed = 20.f;
constexpr float kStep = 0.02f;
constexpr float kWall = 1.f;
constexpr int kWarmUpSteps = 50;

// An axis-aligned box given by its centre and full size. Code that wants half extents, such as
// SetAsBox or the check in centresInside, halves w and h itself.
struct Box {
    float x, y, w, h;
};
struct Launch {
    float x, y, vx, vy;
};

// Blocks on every other cell above the two launch rows, and four walls around the field.
std::vector<Box> fieldBoxes() {
    std::vector<Box> boxes;
    // Rows 2 to 10 hold 41 blocks, which makes 45 boxes with the walls. The HandField constructor
    // repeats this rule on its own grid, so a change here must be made there too or the fields
    // stop being the same.
    for (int row = 2; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col)
            if ((row + col) % 2 == 0)
                boxes.push_back({(col + 0.5f) * kCell, (row + 0.5f) * kCell, kBlock, kBlock});
    const float w = kColumns * kCell, h = kRows * kCell;
    // The field is 7.2 x 8.8 with its inner wall faces on x = 0, x = 7.2, y = 0 and y = 8.8. The
    // side walls reach one wall thickness past both ends, which closes the corners that the other
    // two walls, only as wide as the field, leave open.
    boxes.push_back({-kWall * 0.5f, h * 0.5f, kWall, h + 2 * kWall});
    boxes.push_back({w + kWall * 0.5f, h * 0.5f, kWall, h + 2 * kWall});
    boxes.push_back({w * 0.5f, -kWall * 0.5f, w, kWall});
    boxes.push_back({w * 0.5f, h + kWall * 0.5f, w, kWall});
    return boxes;
}

std::vector<Launch> launches() {
    // The fixed seed gives every field the same balls, so the timings compare equal work. The
    // order of the draws is part of that: angle first, then x and y, which a braced list evaluates
    // from left to right.
    std::mt19937 rng(7);
    // The centres stay within x 0.2 to 7.0 and y 0.2 to 1.4. The highest ball therefore tops out
    // at 1.5, below the first blocks, whose lower faces are at 2.0 - 0.39 = 1.61, and no ball
    // starts in contact.
    std::uniform_real_distribution<float> x(0.2f, kColumns * kCell - 0.2f), y(0.2f, 2 * kCell - 0.2f);
    // The angles are in radians and all point upwards: the sine is at least about 0.33, so each
    // ball sets out towards the blocks at 6.7 units a second or more.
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
    // Normalize scales v to unit length and returns the old length. A ball that has all but
    // stopped has no usable direction and is left as it is.
    if (v.Normalize() > 1e-5f) ball->SetLinearVelocity(kSpeed * v);
}

/// Ball-steps whose centre lies inside a block (walls included).
int64_t centresInside(const std::vector<b2Vec2>& centres) {
    // Built on the first call and kept, since the check runs after each measured step.
    static const std::vector<Box> boxes = fieldBoxes();
    int64_t n = 0;
    for (const b2Vec2& c : centres)
        for (const Box& b : boxes)
            if (std::fabs(c.x - b.x) < b.w * 0.5f && std::fabs(c.y - b.y) < b.h * 0.5f) {
                // Each centre counts once, even if it were inside two boxes. A ball that merely
                // touches a face has its centre 0.1 outside the box, so only an overlap deeper
                // than the radius is counted.
                ++n;
                break;
            }
    return n;
}

// ---- raw Box2D ---------------------------------------------------------------------------------

class RawField final : public b2ContactListener {
  public:
    explicit RawField(bool continuous) : world_(b2Vec2(0.f, 0.f)) {
        // The world keeps a bare pointer to this object as its listener, so a RawField must stay
        // at the address where it was built.
        world_.SetContactListener(this);
        world_.SetContinuousPhysics(continuous);
        for (const Box& b : fieldBoxes()) {
            b2BodyDef def;
            def.position.Set(b.x, b.y);
            b2PolygonShape shape;
            shape.SetAsBox(b.w * 0.5f, b.h * 0.5f);
            b2FixtureDef fd;
            fd.shape = &shape;
            // Box2D treats a hit slower than the threshold as inelastic. With a value this low, a
            // ball that grazes a face and has little speed along the normal still bounces.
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
            // Box2D mixes friction as a geometric mean and restitution as a maximum, so the ball's
            // 0 and 1 decide each contact whatever the block has: no friction and a full bounce.
            fd.friction = 0.f;
            fd.restitution = 1.f;
            fd.restitutionThreshold = 0.0001f;
            fd.filter.categoryBits = 0x0002;  // balls pass through each other
            // The blocks keep Box2D's default category and mask, so a ball and a block accept each
            // other, while two balls are rejected by this cleared bit.
            fd.filter.maskBits = 0xFFFF & ~0x0002;
            body->CreateFixture(&fd);
            // Replaces the mass derived from the density, about 0.03 for this radius, with 1. It
            // has to follow CreateFixture, which recomputes the mass from the fixtures and would
            // overwrite it.
            b2MassData mass{1.f, b2Vec2_zero, 0.f};
            body->SetMassData(&mass);
        }
        begun_.reserve(256);
    }

    void Step() {
        world_.Step(kStep, 4, 2);
        // BeginContact fires before the solver has applied the bounce, so speeds are restored
        // here, on the velocities that come out of the step. A ball that began two contacts is
        // listed twice; the second pass changes nothing, but both count in contactsBegun_.
        for (b2Body* ball : begun_) keepSpeed(ball);
        contactsBegun_ += static_cast<int64_t>(begun_.size());
        begun_.clear();
    }
    int64_t contactsBegun() const { return contactsBegun_; }
    std::vector<b2Vec2> centres() {
        std::vector<b2Vec2> out;
        // The world's list also holds the blocks and walls, which are static and are skipped. The
        // order of the balls does not matter to centresInside.
        for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody) out.push_back(b->GetPosition());
        return out;
    }

  private:
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) return;
        // Balls never collide with each other, so a contact adds one entry, the ball, and the
        // static body is passed over.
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
    // Borrowed from the same game object and set right after AddComponent, before the first step
    // can deliver a collision.
    engine::Rigidbody2D* body = nullptr;
    void OnCollisionEnter2D(engine::Collision2D&) override {
        engine::Vector2 v = body->velocity();
        if (v.magnitude() > 1e-5f) body->SetVelocity(v.normalized() * kSpeed);
    }
};

// The same field and launches as RawField, built from the engine's game objects. The application
// is the first member, so it exists before the constructor body creates objects, and it is
// destroyed after the borrowed pointers to them.
class EngineField {
  public:
    explicit EngineField(engine::CollisionDetectionMode2D mode)
        : app_(std::make_unique<engine::HeadlessBackend>()) {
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
            // Matches the raw world, whose gravity is zero.
            body->SetGravityScale(0.f);
            body->SetCollisionDetectionMode(mode);
            auto* circle = go->AddComponent<engine::CircleCollider2D>();
            circle->SetRadius(kRadius);
            circle->SetSharedMaterial(engine::PhysicsMaterial2D{0.f, 1.f});
            go->AddComponent<SpeedKeeper>()->body = body;
            bodies_.push_back(body);
        }
        world_ = &app_.GetSystem<engine::PhysicsWorld>();
    }

    // Steps the physics system directly instead of calling Tick, so the rest of the frame loop
    // stays out of the timing.
    void Step() { world_->FixedStep(kStep); }
    std::vector<b2Vec2> centres() const {
        std::vector<b2Vec2> out;
        for (const engine::Rigidbody2D* b : bodies_) out.push_back({b->position().x, b->position().y});
        return out;
    }

  private:
    engine::Application app_;
    std::vector<engine::Rigidbody2D*> bodies_;
    engine::PhysicsWorld* world_ = nullptr;
};

void BM_PhysicsBallsInField(benchmark::State& state) {
    bool continuous = state.range(0) != 0;
    EngineField ours(continuous ? engine::CollisionDetectionMode2D::Continuous
                                : engine::CollisionDetectionMode2D::Discrete);
    RawField raw(continuous);
    // Both fields run 50 steps untimed, which keeps first-step costs out of the timing and lets
    // the balls reach the blocks.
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
    // The contact count includes the warm-up, so the divisor does too: 1000 timed iterations are
    // divided by 1050 steps.
    state.counters["bounces"] = static_cast<double>(raw.contactsBegun()) / (steps + kWarmUpSteps);
    double oursUs = std::chrono::duration<double, std::micro>(oursTime).count() / steps;
    double rawUs = std::chrono::duration<double, std::micro>(rawTime).count() / steps;
    state.counters["ours_us"] = oursUs;
    state.counters["raw_us"] = rawUs;
    state.counters["ratio"] = rawUs > 0.0 ? oursUs / rawUs : 0.0;
}
BENCHMARK(BM_PhysicsBallsInField)->ArgName("continuous")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- the hand-written limit ------------------------------------------------------------------------

/// The same balls and field, flown by a loop that knows the field: blocks in a grid of cells,
/// walls at its sides. Exact swept circles against the rounded boxes, reflection about the
/// contact normal, the rest of the step flown on.
class HandField {
  public:
    HandField() {
        for (int row = 2; row < kRows; ++row)
            for (int col = 0; col < kColumns; ++col) filled_[row][col] = (row + col) % 2 == 0;
        for (const Launch& l : launches()) balls_.push_back({l.x, l.y, l.vx, l.vy});
    }

    void Step() {
        for (Ball& b : balls_) fly(b);
    }
    std::vector<b2Vec2> centres() const {
        std::vector<b2Vec2> out;
        for (const Ball& b : balls_) out.push_back({b.x, b.y});
        return out;
    }

  private:
    struct Ball {
        float x, y, vx, vy;
    };

    // Entry time of the ray (x, y) + t (dx, dy) into the circle of radius r at (cx, cy), or -1.
    static float rayCircle(float x, float y, float dx, float dy, float cx, float cy, float r) {
        // With a unit direction the entry solves t^2 + 2bt + c = 0, so no leading coefficient is
        // needed. For a ball at the origin flying along +x at a corner 0.5 away with r = 0.1: b =
        // -0.5, c = 0.24, disc = 0.01 and t = 0.5 - 0.1 = 0.4.
        float mx = x - cx, my = y - cy;
        float b = mx * dx + my * dy, c = mx * mx + my * my - r * r;
        if (c > 0.f && b > 0.f) return -1.f;
        float disc = b * b - c;
        if (disc < 0.f) return -1.f;
        // A start already inside the circle has a negative entry root, which becomes 0. The caller
        // then drops the hit if the ball is on its way out.
        return std::max(0.f, -b - std::sqrt(disc));
    }

    // Swept circle against the box [x0, x1] x [y0, y1] along the unit direction; earliest time
    // below `best`, with its normal.
    static void sweepBox(const Ball& b, float dx, float dy, float x0, float y0, float x1, float y1,
                         float& best, float& nx, float& ny) {
        const float r = kRadius;
        // Faces: the box grown by r.
        float tx = -1.f, ty = -1.f;
        // A face counts only when the centre is on its outer side and moving towards it; otherwise
        // the time stays -1. With x0 = 0.5, b.x = 0 and dx = 1 the centre stops a radius short, at
        // tx = 0.4.
        if (dx > 0.f && b.x <= x0 - r) tx = (x0 - r - b.x) / dx;
        if (dx < 0.f && b.x >= x1 + r) tx = (x1 + r - b.x) / dx;
        if (dy > 0.f && b.y <= y0 - r) ty = (y0 - r - b.y) / dy;
        if (dy < 0.f && b.y >= y1 + r) ty = (y1 + r - b.y) / dy;
        if (tx >= 0.f && tx < best) {
            float y = b.y + dy * tx;
            // The centre must be level with the flat part of the face at that moment. Beyond its
            // ends the ball meets the rounded corner, which the circle tests below handle.
            if (y >= y0 && y <= y1) {
                best = tx;
                nx = dx > 0.f ? -1.f : 1.f;
                ny = 0.f;
            }
        }
        if (ty >= 0.f && ty < best) {
            float x = b.x + dx * ty;
            if (x >= x0 && x <= x1) {
                best = ty;
                nx = 0.f;
                ny = dy > 0.f ? -1.f : 1.f;
            }
        }
        // Corners.
        const float cx[4] = {x0, x1, x0, x1}, cy[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            float t = rayCircle(b.x, b.y, dx, dy, cx[i], cy[i], r);
            if (t < 0.f || t >= best) continue;
            float px = b.x + dx * t - cx[i], py = b.y + dy * t - cy[i];
            if (px * dx + py * dy >= 0.f) continue;  // moving away
            best = t;
            // On entry from outside, the offset from the corner to the centre is exactly r long,
            // so dividing by r gives a unit normal.
            nx = px / r;
            ny = py / r;
        }
    }

    void fly(Ball& b) {
        float timeLeft = kStep;
        const float half = kBlock * 0.5f, w = kColumns * kCell, h = kRows * kCell;
        // Eight legs at most per step, so a ball rattling in a tight spot cannot hold up the loop;
        // time left after that is dropped.
        for (int bounce = 0; bounce < 8 && timeLeft > 0.f; ++bounce) {
            // The speed must not be zero, because the direction is divided by it. Launches start
            // at kSpeed and each contact restores it.
            float speed = std::sqrt(b.vx * b.vx + b.vy * b.vy);
            float dx = b.vx / speed, dy = b.vy / speed;
            // Since (dx, dy) is a unit vector, best is a distance, at first the whole reach of 20
            // * 0.02 = 0.4. A normal that stays zero means nothing was hit.
            float reach = speed * timeLeft, best = reach, nx = 0.f, ny = 0.f;
            // Walls.
            if (dx < 0.f && (kRadius - b.x) / dx < best) best = (kRadius - b.x) / dx, nx = 1.f, ny = 0.f;
            if (dx > 0.f && (w - kRadius - b.x) / dx < best)
                best = (w - kRadius - b.x) / dx, nx = -1.f, ny = 0.f;
            if (dy < 0.f && (kRadius - b.y) / dy < best) best = (kRadius - b.y) / dy, nx = 0.f, ny = 1.f;
            if (dy > 0.f && (h - kRadius - b.y) / dy < best)
                best = (h - kRadius - b.y) / dy, nx = 0.f, ny = -1.f;
            // A ball that rounding has put slightly past a wall gets a negative distance; it
            // bounces on the spot instead of flying backwards.
            best = std::max(best, 0.f);
            // Blocks in the cells the step can reach.
            float ex = b.x + dx * reach, ey = b.y + dy * reach;
            // The cells overlapped by the path's bounding box, widened by the radius and clamped
            // to the grid. From x = 1.0 to 1.4 the edges are 0.9 and 1.5, both in column 1, so one
            // column is tested.
            int c0 = std::max(0, static_cast<int>((std::min(b.x, ex) - kRadius) / kCell));
            int c1 = std::min(kColumns - 1, static_cast<int>((std::max(b.x, ex) + kRadius) / kCell));
            int r0 = std::max(0, static_cast<int>((std::min(b.y, ey) - kRadius) / kCell));
            int r1 = std::min(kRows - 1, static_cast<int>((std::max(b.y, ey) + kRadius) / kCell));
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col) {
                    if (!filled_[row][col]) continue;
                    float cx = (col + 0.5f) * kCell, cy = (row + 0.5f) * kCell;
                    // Each call can only lower best, so after the loops it holds the nearest hit
                    // among walls and blocks.
                    sweepBox(b, dx, dy, cx - half, cy - half, cx + half, cy + half, best, nx, ny);
                }
            b.x += dx * best;
            b.y += dy * best;
            timeLeft -= best / speed;
            if (nx == 0.f && ny == 0.f) break;
            float vn = b.vx * nx + b.vy * ny;
            // Reflects only a ball moving into the surface. For v = (20, 0) and normal (-1, 0), vn
            // is -20 and v.x becomes 20 - 40 = -20.
            if (vn < 0.f) {
                b.vx -= 2.f * vn * nx;
                b.vy -= 2.f * vn * ny;
            }
            // The game's speed keeping after a contact.
            float s = std::sqrt(b.vx * b.vx + b.vy * b.vy);
            b.vx *= kSpeed / s;
            b.vy *= kSpeed / s;
        }
    }

    bool filled_[kRows][kColumns] = {};
    std::vector<Ball> balls_;
};

void BM_BallFlight(benchmark::State& state) {
    EngineField flight(engine::CollisionDetectionMode2D::SweptCircle);
    RawField box2d(true);
    HandField limit;
    using Clock = std::chrono::steady_clock;
    Clock::duration flightTime{}, box2dTime{}, limitTime{};
    int64_t inside = 0, box2dInside = 0;
    int turn = 0;
    for (auto _ : state) {
        // Rotate the order so none always runs on another's warm cache.
        for (int k = 0; k < 3; ++k) {
            // Turn 0 runs 0, 1, 2, turn 1 runs 1, 2, 0 and turn 2 runs 2, 0, 1, so each contender
            // takes each place equally often.
            int which = (turn + k) % 3;
            auto t0 = Clock::now();
            if (which == 0)
                flight.Step();
            else if (which == 1)
                box2d.Step();
            else
                limit.Step();
            auto dt = Clock::now() - t0;
            (which == 0 ? flightTime : which == 1 ? box2dTime : limitTime) += dt;
        }
        ++turn;
        state.PauseTiming();
        // Only the engine and Box2D are checked for penetration; the hand-written loop serves as a
        // time reference.
        inside += centresInside(flight.centres());
        box2dInside += centresInside(box2d.centres());
        state.ResumeTiming();
    }
    double steps = static_cast<double>(state.iterations());
    auto us = [&](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / steps; };
    state.counters["flight_us"] = us(flightTime);
    state.counters["box2d_ccd_us"] = us(box2dTime);
    state.counters["limit_us"] = us(limitTime);
    state.counters["x_limit"] = us(limitTime) > 0.0 ? us(flightTime) / us(limitTime) : 0.0;
    state.counters["penetrations"] = static_cast<double>(inside);
    state.counters["box2d_penetrations"] = static_cast<double>(box2dInside);
}
// The penetration counters are totals, so a fixed count keeps runs comparable: 3000 steps of 100
// balls are 300,000 ball-steps.
BENCHMARK(BM_BallFlight)->Unit(benchmark::kMicrosecond)->Iterations(3000);
}  // namespace
