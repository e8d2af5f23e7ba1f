#pragma once
// World queries and settings of the running application's physics world.
//
// Every query takes a layer mask, hits triggers too, and reports a collider that the query
// starts inside (shapes: overlapping, touching included) at distance 0 with the normal facing
// back along the cast. Directions need not be unit length; a zero direction or a zero distance
// only finds what the shape overlaps where it stands. Colliders are tested by their exact
// outline (Box2D's 0.01 polygon skin is left out). Pending changes and moved transforms are
// applied first, so a block moved this frame is found at its new place.
//
// Box2D's contact offset (b2_linearSlop, 0.005, with polygons skinned by 0.01) is fixed when the
// library is compiled: the game's "default contact offset" has no run-time counterpart.

#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

class Physics2D {
  public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// The nearest hit of a ray, or an empty hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                                int layerMask = DefaultRaycastLayers);
    /// Every collider the ray hits, nearest first (one hit per collider).
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Infinity,
                                                int layerMask = DefaultRaycastLayers);
    /// A circle swept from `origin`; `point` is on the collider, `centroid` the circle's centre.
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance = Infinity,
                                   int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                   float distance = Infinity,
                                                   int layerMask = DefaultRaycastLayers);
    /// A box of full `size`, rotated `angle` degrees, swept from its centre `origin`.
    static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                float distance = Infinity, int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                float distance = Infinity,
                                                int layerMask = DefaultRaycastLayers);
    /// Colliders touching the circle / box, each once, in creation order.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                     int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                                                  int layerMask = DefaultRaycastLayers);
    /// The first-created collider containing the point, or null.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);

    /// Collision matrix. By default every pair of layers collides except "Ball" with "Ball".
    /// Contacts of a pair that stops colliding end at the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    /// Mask of the layers `layer` collides with.
    static int GetLayerCollisionMask(int layer);

    /// Solver iterations per step (defaults 4 and 2).
    static int velocityIterations();
    static void SetVelocityIterations(int iterations);
    static int positionIterations();
    static void SetPositionIterations(int iterations);
    /// Normal speed (units/s) below which contacts do not bounce (default 0.0001).
    static float velocityThreshold();
    static void SetVelocityThreshold(float speed);
    /// World gravity (default none).
    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);

    /// Applies moved transforms and pending collider changes now (queries and steps do it anyway).
    static void SyncTransforms();
};

}  // namespace engine
