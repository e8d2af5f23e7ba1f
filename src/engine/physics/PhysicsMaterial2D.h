#pragma once
// Surface of a collider: how much a contact bounces and how much it drags. Where two surfaces
// meet, the bouncier one wins (Box2D takes the larger restitution) and the frictions combine as
// the square root of their product.

namespace engine {

struct PhysicsMaterial2D {
    /// Friction coefficient, 0 (ice) upwards.
    float friction = 0.4f;
    /// Restitution: 0 stops dead along the normal, 1 bounces back at full speed.
    float bounciness = 0.f;

    constexpr bool operator==(const PhysicsMaterial2D&) const = default;
};

}  // namespace engine
