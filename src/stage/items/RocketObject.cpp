/*
 * Flies one rocket along a quadratic curve and strikes its target on arrival. setTargetBlock drops
 * a flight in progress and starts fly, which fixes start, end and control point up front, aims for
 * a moment, then takes one curve step per physics step. At the end fly switches the object off,
 * whether or not it struck.
 */
#include "stage/items/RocketObject.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "stage/blocks/BlockController.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/field/BlockData.h"

using engine::Vector2;

Vector2 RocketObject::Bezier(Vector2 p0, Vector2 p1, Vector2 p2, float t) {
    float u = 1.f - t;
    // The weights add up to 1: t = 0 gives p0, t = 1 gives p2, and t = 0.5 mixes them 0.25, 0.5
    // and 0.25.
    return p0 * (u * u) + p1 * (2.f * u * t) + p2 * (t * t);
}

void RocketObject::setTargetBlock(BlockController* target) {
    targetBlock = target;
    StopAllCoroutines();
    StartCoroutine(fly());
}

void RocketObject::face(Vector2 towards) {
    Vector2 d = towards - Vector2(transform()->position());
    // Two points this close give no usable direction, so the rocket keeps its present rotation.
    if (d.sqrMagnitude() < 1e-10f) return;
    // The picture points up: rotate its up axis onto the way.
    transform()->SetLocalRotation(std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg - 90.f);
}

engine::Routine RocketObject::fly() {
    BlockController* target = targetBlock.get();
    if (!target) {
        gameObject()->SetActive(false);
        co_return;
    }
    Vector2 p0 = transform()->position();
    // Taken once, so the rocket ends at this point even if the block moves during the flight.
    Vector2 p2 = target->centre();
    Vector2 p1 =
        engine::Random::Range(0, 2) == 0 ? BlockData::GetPosition(9, 1) : BlockData::GetPosition(0, 1);
    transform()->SetPosition({p0.x, p0.y, 0.f});
    face(Bezier(p0, p1, p2, 1.f / 30.f));
    co_await engine::WaitForSeconds(kAimPause);
    for (int k = 1; k <= kSteps; ++k) {
        // 0.05 times 20 steps is 1, so the last step lands on p2. Changing kSteps means changing
        // this factor too.
        Vector2 p = Bezier(p0, p1, p2, 0.05f * static_cast<float>(k));
        // Turn before moving: once the rocket stands on p, the direction to p is zero.
        face(p);
        transform()->SetPosition({p.x, p.y, 0.f});
        co_await engine::WaitForFixedUpdate{};
    }
    // Asked for again because the block may have gone during the waits above.
    BlockController* hit = targetBlock.get();
    if (hit && hit->gameObject()->activeInHierarchy()) {
        hit->OnAttackedRay(true, p2, 0, RangeType::NONE);
        GameParticleManager::ShowParticle(GameParticleManager::Type::ITEM, p2.x, p2.y, "4", 0);
    }
    gameObject()->SetActive(false);
}
