/*
 * Offers the running application's physics world through static calls. Each query is first
 * described as a QueryShape, either a circle or a rotated box, and the world then does the cast or
 * overlap test with it. Settings and collision rules pass straight through. Nothing is stored
 * here, so every call needs an application with a PhysicsWorld system.
 */
#include "engine/physics/Physics2D.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Looked up on every call instead of being kept, so no reference can outlive the application it
// came from.
PhysicsWorld& world() {
    return Application::Get().GetSystem<PhysicsWorld>();
}

detail::QueryShape circle(Vector2 center, float radius) {
    detail::QueryShape q;
    q.center = center;
    // Negative and NaN radii both fail the comparison and become 0, which leaves a point.
    q.radius = radius > 0.f ? radius : 0.f;
    return q;
}

detail::QueryShape box(Vector2 center, Vector2 size, float angleDegrees) {
    detail::QueryShape q;
    q.polygon = true;
    q.center = center;
    q.count = 4;
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    float rad = angleDegrees * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    // Corners run counter-clockwise, and normals[i] belongs to the side from corner i to corner i
    // + 1: the first is the bottom side, facing (0, -1). The two lists must keep the same order.
    const Vector2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    const Vector2 normals[4] = {{0.f, -1.f}, {1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}};
    for (int i = 0; i < 4; ++i) {
        // Corners are rotated about the box's own middle and then moved to `center`. With size (2,
        // 1) and 90 degrees, corner (-1, -0.5) becomes (0.5, -1) from the centre.
        q.vertices[i] =
            center + Vector2{cs * corners[i].x - sn * corners[i].y, sn * corners[i].x + cs * corners[i].y};
        // Normals are directions, so they are rotated but not moved; at 90 degrees (0, -1) becomes
        // (1, 0).
        q.normals[i] = {cs * normals[i].x - sn * normals[i].y, sn * normals[i].x + cs * normals[i].y};
    }
    return q;
}
}  // namespace

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    // A ray is a circle of radius 0, so it takes the same path through the world as a circle cast.
    return world().Cast(circle(origin, 0.f), direction, distance, layerMask);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    return world().CastAll(circle(origin, 0.f), direction, distance, layerMask);
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   int layerMask) {
    return world().Cast(circle(origin, radius), direction, distance, layerMask);
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                   float distance, int layerMask) {
    return world().CastAll(circle(origin, radius), direction, distance, layerMask);
}

RaycastHit2D Physics2D::BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                                int layerMask) {
    // The angle turns only the box; `direction` stays in world axes.
    return world().Cast(box(origin, size, angle), direction, distance, layerMask);
}

std::vector<RaycastHit2D> Physics2D::BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                float distance, int layerMask) {
    return world().CastAll(box(origin, size, angle), direction, distance, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
    return world().OverlapAll(circle(point, radius), layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, int layerMask) {
    return world().OverlapAll(box(point, size, angle), layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    // Collects every match although one is returned. The list comes in creation order, so its
    // front is the collider created first.
    auto found = world().OverlapAll(circle(point, 0.f), layerMask);
    return found.empty() ? nullptr : found.front();
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Changes the running world's rules only; the pairs registered in LayerMask stay as they were.
    world().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    return world().GetIgnoreLayerCollision(layer1, layer2);
}
int Physics2D::GetLayerCollisionMask(int layer) {
    // The result has the same form as a query's layerMask, so it can be passed to one to search
    // just the layers that collide with this one.
    return world().GetLayerCollisionMask(layer);
}

int Physics2D::velocityIterations() {
    return world().velocityIterations();
}
void Physics2D::SetVelocityIterations(int iterations) {
    world().SetVelocityIterations(iterations);
}
int Physics2D::positionIterations() {
    return world().positionIterations();
}
void Physics2D::SetPositionIterations(int iterations) {
    world().SetPositionIterations(iterations);
}
float Physics2D::velocityThreshold() {
    return world().velocityThreshold();
}
void Physics2D::SetVelocityThreshold(float speed) {
    world().SetVelocityThreshold(speed);
}
Vector2 Physics2D::gravity() {
    return world().gravity();
}
void Physics2D::SetGravity(Vector2 gravity) {
    world().SetGravity(gravity);
}
void Physics2D::SyncTransforms() {
    world().SyncTransforms();
}

}  // namespace engine
