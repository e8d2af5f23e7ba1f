/*
 * Gives physics tests a scene of balls and boxes and a log to assert on. A test builds objects
 * through the fixture, advances the world with `steps`, then reads back body state or the
 * recorder's log. Collision and trigger callbacks each append one record, so the log keeps the
 * order in which they arrived. Balls come with a recorder attached; boxes do not, so a test that
 * wants the other side's view adds one itself.
 */
#pragma once
// A headless engine with helpers to build balls and blocks, and a behaviour that records every
// physics callback with what the receiver could read at that moment.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/EngineFixture.h"

struct ContactRecord {
    std::string what;             // "enter", "exit", "trigger-enter", "trigger-exit"
    std::string other;            // name of the other object
    engine::Vector2 velocityNow;  // the receiver's body velocity inside the callback
    engine::Vector2 normal;
    engine::Vector2 point;
    engine::Vector2 relativeVelocity;
    int contactCount = 0;
};

struct ContactRecorder : engine::Behaviour {
    std::vector<ContactRecord> log;
    // Runs after the contact has been logged, so a test can change the scene from inside the
    // callback without disturbing that record.
    std::function<void(ContactRecorder&, engine::Collision2D&)> onEnter;

    engine::Vector2 bodyVelocity() const {
        // The component is looked up on each call, so a recorder also works on an object without a
        // body, which logs a default velocity.
        auto* rb = GetComponent<engine::Rigidbody2D>();
        return rb ? rb->velocity() : engine::Vector2{};
    }
    void record(const char* what, engine::Collision2D& c) {
        ContactRecord r{what, c.gameObject->name(), bodyVelocity(), {},
                        {},   c.relativeVelocity,   c.contactCount};
        // A collision may carry no contacts, as the count is checked before contact 0 is read;
        // normal and point then keep their defaults.
        if (c.contactCount > 0) {
            r.normal = c.GetContact(0).normal;
            r.point = c.GetContact(0).point;
        }
        log.push_back(r);
    }
    void OnCollisionEnter2D(engine::Collision2D& c) override {
        record("enter", c);
        if (onEnter) onEnter(*this, c);
    }
    void OnCollisionExit2D(engine::Collision2D& c) override { record("exit", c); }
    void recordTrigger(const char* what, engine::Collider2D* other) {
        // Trigger callbacks deliver a collider and no contact data, so normal, point, relative
        // velocity and count stay at their defaults.
        ContactRecord r;
        r.what = what;
        r.other = other->gameObject()->name();
        r.velocityNow = bodyVelocity();
        log.push_back(r);
    }
    void OnTriggerEnter2D(engine::Collider2D* other) override { recordTrigger("trigger-enter", other); }
    void OnTriggerExit2D(engine::Collider2D* other) override { recordTrigger("trigger-exit", other); }
    int count(const std::string& what) const {
        int n = 0;
        // Each comparison adds 1 or 0, so an exact match on the label is needed: "enter" does not
        // count "trigger-enter".
        for (const auto& r : log) n += r.what == what;
        return n;
    }
};

class PhysicsTest : public EngineTest {
  protected:
    struct Ball {
        engine::GameObject* go;
        engine::Rigidbody2D* body;
        engine::CircleCollider2D* collider;
        ContactRecorder* recorder;
    };

    /// A dynamic ball with no friction, bouncing with `bounciness`.
    Ball makeBall(const std::string& name, engine::Vector2 at, engine::Vector2 velocity, float radius = 0.25f,
                  float bounciness = 1.f, const char* layer = "Ball") {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        // With rotation frozen, a bounce changes the linear velocity alone, which keeps expected
        // values simple.
        body->SetFreezeRotation(true);
        body->SetVelocity(velocity);
        auto* collider = go->AddComponent<engine::CircleCollider2D>();
        collider->SetRadius(radius);
        collider->SetSharedMaterial(engine::PhysicsMaterial2D{0.f, bounciness});
        return {go, body, collider, go->AddComponent<ContactRecorder>()};
    }

    /// A static box (no body) on layer "Block".
    engine::BoxCollider2D* makeBox(const std::string& name, engine::Vector2 at, engine::Vector2 size,
                                   const char* layer = "Block") {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize(size);
        return box;
    }

    /// Runs frames until exactly `n` more physics steps have run.
    void steps(int n) {
        // The target is relative to the steps already run, so calls add up: `steps(1)` then
        // `steps(9)` makes ten. The loop counts physics steps, not frames.
        int64_t target = engine::Time::fixedStepCount() + n;
        while (engine::Time::fixedStepCount() < target) app.Tick();
    }
};

inline void ExpectNear(engine::Vector2 actual, engine::Vector2 expected, float tolerance) {
    // Both components are printed on either failure, so one message shows the whole vector.
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of (" << actual.x << ", " << actual.y << ")";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of (" << actual.x << ", " << actual.y << ")";
}
