#pragma once
// Engine-internal: one contact change recorded during a physics step, delivered after it.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {
class Collider2D;
}

namespace engine::detail {

struct ContactEvent {
    enum class Kind : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    static constexpr int kMaxPoints = 2;  // Box2D's b2_maxManifoldPoints

    Kind kind = Kind::CollisionEnter;
    uint8_t pointCount = 0;
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    Vector2 normal;            // from a towards b
    Vector2 relativeVelocity;  // b's body velocity minus a's, when the contact began (before the solver)
    Vector2 points[kMaxPoints];
    float separations[kMaxPoints] = {0.f, 0.f};
    Vector2 pointVelocities[kMaxPoints];  // relative velocity at each point, b minus a

    bool isTrigger() const { return kind == Kind::TriggerEnter || kind == Kind::TriggerExit; }
    bool isEnter() const { return kind == Kind::CollisionEnter || kind == Kind::TriggerEnter; }
};

/// A collider a swept body is touching (solid) or inside (trigger), kept until it leaves.
struct FlightTouch {
    Collider2D* collider = nullptr;
    bool trigger = false;
};

}  // namespace engine::detail
