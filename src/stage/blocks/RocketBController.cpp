/*
 * Hands the rocket launch to a separate ShootObject, then finishes the base death.
 */
#include "stage/blocks/RocketBController.h"

#include "engine/core/GameObject.h"
#include "stage/blocks/ShootObject.h"

void RocketBController::OnDead(bool useEffect) {
    engine::GameObject::Create("ShootObject")->AddComponent<ShootObject>()->Setting(this);
    BlockController::OnDead(useEffect);
}
