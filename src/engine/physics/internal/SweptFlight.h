#pragma once
// Engine-internal: the flight of bodies in CollisionDetectionMode2D::SweptCircle. Such a body is
// a dynamic circle that Box2D does not step (its b2Body stays disabled, so it costs the broadphase
// nothing); each physics step this class moves it by exact swept-circle motion against the
// colliders Box2D carries: up to the first contact, a reflection about the true contact normal,
// then on for the rest of the step. Contacts and trigger entries found on the way are recorded
// for the world's usual after-step dispatch, with the velocity from before the bounce.
//
// Obstacles: fixtures of static bodies sit in a uniform grid built once and rebuilt when a
// static collider changes or its body moves (the world calls MarkStaticChanged); fixtures of kinematic and
// dynamic bodies are placed afresh every step, at their pose after Box2D's step, and bounce the
// ball relative to their own velocity without being pushed. Swept bodies never meet each other.

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/internal/ContactEvent.h"
#include "engine/physics/internal/QueryGeometry.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace engine::detail {

/// What the flight needs of the world for one step.
struct FlightRules {
    const uint32_t* collideMask = nullptr;  // per layer: bit i set when it collides with layer i
    float velocityThreshold = 0.f;          // normal speeds below this slide instead of bouncing
    Vector2 gravity;
};

class SweptFlight {
  public:
    /// Most contacts one body resolves in one step; the rest of such a step is not flown.
    static constexpr int kMaxBounces = 8;

    /// A static collider was added, removed, reshaped, moved, switched or put on another layer,
    /// or a static body was moved: rebuild the grid. (Only colliders the world carries have fixtures, so the
    /// grid never holds a disabled one.)
    void MarkStaticChanged() { staticDirty_ = true; }

    /// Places this step's obstacles: the static grid of `world` (rebuilt when needed) and the
    /// fixtures of the `moving` bodies (the enabled non-static ones Box2D steps).
    void BeginStep(b2World& world, const std::vector<b2Body*>& moving);

    /// Flies `rb` (a live swept body) through `dt` seconds: ends the touches it has left,
    /// integrates its pending force and gravity, moves it with its bounces and appends the
    /// contact and trigger events to `events`. Writes the body's new pose and velocity.
    void Fly(Rigidbody2D& rb, float dt, const FlightRules& rules, std::vector<ContactEvent>& events);

    /// The pieces of `c` are about to be destroyed (it leaves the world or is rebuilt): the
    /// grid is rebuilt when they were static.
    void ColliderLeaving(const Collider2D& c);
    /// ... and the touches of `rb` that `c` is part of end with exit events (all of them when
    /// `c` is the ball's own collider).
    static void EndTouchesWith(const Collider2D& c, Rigidbody2D& rb, std::vector<ContactEvent>& events);
    /// Ends every touch of `rb` (it left the simulation).
    static void EndTouches(Rigidbody2D& rb, std::vector<ContactEvent>& events);

    /// Fixtures in the static grid (for tests and diagnostics).
    size_t staticObstacleCount() const { return statics_.size(); }

  private:
    // Aligned so that the first vertices and normals of a box, all a sweep reads of it, take
    // two cache lines.
    struct alignas(64) Obstacle {
        ShapeView shape;  // in world space
        Vector2 lo, hi;   // exact bounds of the shape
        Collider2D* collider = nullptr;
        b2Fixture* fixture = nullptr;
        b2Body* body = nullptr;
        uint32_t layerBit = 0;
        bool sensor = false;
        bool moving = false;
    };

    /// A static obstacle as its grid cells list it: its bounds and layer inline, so a lookup
    /// reads only the cells' own arrays until a piece is really near.
    struct CellItem {
        Vector2 lo, hi;
        uint32_t layerBit = 0;
        uint32_t index = 0;               // into statics_
        uint16_t firstX = 0, firstY = 0;  // its lowest cell: a piece over several cells is met there
        bool sensor = false;
    };
    /// A piece a leg of the flight may meet, with what the sweeps ask of it first.
    struct Candidate {
        const Obstacle* obstacle = nullptr;
        bool sensor = false;
    };

    void rebuildGrid(b2World& world);
    // The grid column or row of a world coordinate, clamped to the grid. Building and lookups
    // both use these, so a piece and a lookup box that overlap always share a cell.
    int column(float x) const {
        return std::clamp(static_cast<int>((x - origin_.x) * inverseCell_), 0, columns_ - 1);
    }
    int row(float y) const {
        return std::clamp(static_cast<int>((y - origin_.y) * inverseCell_), 0, rows_ - 1);
    }
    /// The obstacles within the box that a body on layers `mask` meets, leaving out `self`.
    std::span<const Candidate> gather(Vector2 lo, Vector2 hi, uint32_t mask, const b2Body* self);
    static Obstacle place(b2Fixture* f);
    static bool touches(const Collider2D& c, Vector2 centre, float r);

    std::vector<Obstacle> statics_;
    std::vector<Obstacle> moving_;
    std::vector<uint32_t> cellStart_;
    std::vector<CellItem> cellItems_;
    Vector2 origin_;
    float cellSize_ = 1.f;
    float inverseCell_ = 1.f;
    Vector2 gridHi_;  // the far corner of the grid
    int columns_ = 0, rows_ = 0;
    bool staticDirty_ = true;
    std::vector<Candidate> candidates_;  // gather()'s answer; sized by BeginStep
};

}  // namespace engine::detail
