/*
 * After each physics step, a coroutine visits the active pooled balls of the current stage and
 * compares two views of them: what a ball's own callbacks reported, gathered by a probe component
 * put on it, and what fresh physics queries find. A flight record per ball keeps the last position
 * and the faults already counted. A missed trigger takes two checks: it becomes a suspect in one
 * and is judged in the next.
 */
#include "stage/balls/BallFlightAudit.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Weak.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "stage/GameScene.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/field/Map.h"

using engine::Vector2;

namespace {
engine::Weak<BallFlightAudit> g_audit;

/// A ball this far outside the field has left it without being taken back.
constexpr float kEscapeMargin = 1.5f;
/// A trigger counts as overlapped only when the ball is clearly inside it, not grazing it.
constexpr float kInsideMargin = 1e-3f;

/// What one ball has been told about triggers, from its own callbacks.
class TriggerProbe : public engine::Behaviour {
  public:
    // Triggers entered and not yet left, plus those already counted as missed. The list outlives a
    // flight: only an exit callback removes an entry.
    std::vector<engine::Collider2D*> inside;
    std::vector<engine::Collider2D*> enteredThisStep;
    // Triggers the ball met at the last check without an entry; an entry may come a step late.
    std::vector<engine::Collider2D*> suspects;
    int contactsThisStep = 0;

    // Looks in both lists because a ball can enter and leave within one step: the exit has already
    // taken the trigger out of inside, yet enteredThisStep still shows that the entry was
    // reported.
    bool knows(engine::Collider2D* c) const {
        return std::find(inside.begin(), inside.end(), c) != inside.end() ||
               std::find(enteredThisStep.begin(), enteredThisStep.end(), c) != enteredThisStep.end();
    }

  protected:
    void OnTriggerEnter2D(engine::Collider2D* other) override {
        inside.push_back(other);
        enteredThisStep.push_back(other);
    }
    void OnTriggerExit2D(engine::Collider2D* other) override {
        inside.erase(std::remove(inside.begin(), inside.end(), other), inside.end());
    }
    void OnCollisionEnter2D(engine::Collision2D&) override { ++contactsThisStep; }
};
}  // namespace

std::string BallFlightAudit::Counts::Describe() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "ball flight: %lld flights, %lld penetrations, %lld dead stops, %lld slowed, %lld missed "
                  "triggers",
                  static_cast<long long>(flights), static_cast<long long>(penetrations),
                  static_cast<long long>(deadStops), static_cast<long long>(slowed),
                  static_cast<long long>(missedTriggers));
    return line;
}

BallFlightAudit* BallFlightAudit::Install() {
    if (BallFlightAudit* a = g_audit.get()) return a;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    engine::Object::DontDestroyOnLoad(go);
    BallFlightAudit* a = go->AddComponent<BallFlightAudit>();
    g_audit = a;
    return a;
}

BallFlightAudit* BallFlightAudit::Existing() {
    return g_audit.get();
}

void BallFlightAudit::OnEnable() {
    StartCoroutine(watch());
}

engine::Routine BallFlightAudit::watch() {
    for (;;) {
        co_await engine::WaitForFixedUpdate{};  // after the step and its callbacks
        GameScene* scene = GameScene::Instance();
        BallData* balls = scene ? scene->ballData.get() : nullptr;
        // Without a stage the loop just waits for the next step, so the audit carries on when a
        // stage appears.
        if (!balls) continue;
        for (auto& w : balls->pool)
            if (BallController* ball = w.get(); ball && ball->gameObject()->activeInHierarchy()) check(*ball);
    }
}

void BallFlightAudit::check(BallController& ball) {
    auto* probe = ball.GetComponent<TriggerProbe>();
    if (!probe) probe = ball.gameObject()->AddComponent<TriggerProbe>();
    Flight& f = m_flights[ball.gameObject()->GetInstanceID()];
    const Vector2 p = ball.transform()->position();
    const bool flying = ball.status() == BallController::Status::LAUNCH;
    if (!flying) {
        // Closes the record: the next check in LAUNCH resets the flags and counts a new flight.
        // Suspects of the finished flight are dropped unjudged.
        f.seen = false;
        probe->suspects.clear();
        probe->enteredThisStep.clear();
        probe->contactsThisStep = 0;
        return;
    }
    if (!f.seen) {
        f = {};
        f.seen = true;
        // Starting from the current position makes the first sweep zero long, so the way from
        // where the last flight ended is not taken for a flown path.
        f.last = p;
        ++m_counts.flights;
    }
    ++m_counts.steps;

    auto* rb = ball.GetComponent<engine::Rigidbody2D>();
    auto* circle = ball.GetComponent<engine::CircleCollider2D>();
    const float r = circle ? circle->radius() : 0.f;
    auto& world = engine::Application::Get().GetSystem<engine::PhysicsWorld>();
    const int layer = ball.gameObject()->layer();
    const int meets = world.GetLayerCollisionMask(layer);

    // A centre inside a solid collider.
    if (!f.penetrated) {
        // The zero-radius query gathers candidates at the centre, OverlapPoint confirms them, and
        // the rigidbody test drops the ball's own collider.
        for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(p, 0.f, meets))
            if (!c->isTrigger() && c->attachedRigidbody() != rb && c->OverlapPoint(p)) {
                f.penetrated = true;
                ++m_counts.penetrations;
                break;
            }
    }
    // Speed, once the cruising speed is known.
    const float v = rb ? rb->velocity().magnitude() : 0.f;
    if (ball.speed > 0.f) {
        if (v == 0.f && !f.stopped) {
            f.stopped = true;
            ++m_counts.deadStops;
        }
        if (v < ball.speed * BallController::kSpeedCollapse && !f.slowed) {
            f.slowed = true;
            ++m_counts.slowed;
        }
    }
    // Triggers: overlapped without an entry, or crossed on a straight step without one, and
    // still not reported a step later.
    int missed = 0;
    // These suspects come from the previous check, and this step's callbacks have run since, so a
    // late entry clears them here. This must come before new suspects are collected, or those
    // would be judged at once.
    for (engine::Collider2D* c : probe->suspects)
        if (!probe->knows(c)) {
            ++missed;
            probe->inside.push_back(c);  // counted once
        }
    probe->suspects.clear();
    auto suspect = [&](engine::Collider2D* c) {
        if (!c->isTrigger() || world.GetIgnoreLayerCollision(layer, c->gameObject()->layer())) return;
        if (probe->knows(c) ||
            std::find(probe->suspects.begin(), probe->suspects.end(), c) != probe->suspects.end())
            return;
        probe->suspects.push_back(c);
    };
    // With r = 0.1 the query uses 0.099, so a mere graze raises no suspicion. A ball without a
    // circle collider has r = 0 and skips this query.
    if (r > kInsideMargin)
        for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(p, r - kInsideMargin, meets))
            suspect(c);
    Vector2 moved = p - f.last;
    // A bounce bends the path, so the straight line from last to p is swept only in a step without
    // a new contact. Distance 0 means the trigger was already touched at the start, which is no
    // crossing.
    if (probe->contactsThisStep == 0 && moved.magnitude() > 1e-5f)
        for (const auto& hit : engine::Physics2D::CircleCastAll(f.last, r, moved, moved.magnitude(), meets))
            if (hit.distance > 0.f) suspect(hit.collider);
    bool outside = p.x < Map::MinPoint.x - kEscapeMargin || p.x > Map::MaxPoint.x + kEscapeMargin ||
                   p.y < Map::MinPoint.y - kEscapeMargin || p.y > Map::MaxPoint.y + kEscapeMargin;
    // An escape counts as a missed trigger at once, without a second check.
    if (outside && !f.escaped) {
        f.escaped = true;  // it flew past the bottom line
        ++missed;
    }
    m_counts.missedTriggers += missed;

    f.last = p;
    // Cleared last, because the callbacks of the next step fill both again before the next check
    // reads them.
    probe->enteredThisStep.clear();
    probe->contactsThisStep = 0;
}
