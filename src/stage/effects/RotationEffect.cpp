/*
 * Holds one pending action and runs it when the watched effect nears its end, stops or is
 * disabled, whichever comes first.
 */
#include "stage/effects/RotationEffect.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void RotationEffect::Init(std::function<void()> onDone) {
    particle = GetComponentInChildren<engine::ParticleSystem>(true);
    // An action still pending from an earlier Init is replaced without being run.
    action = std::move(onDone);
    StopAllCoroutines();
    if (gameObject()->activeInHierarchy())
        StartCoroutine(watch());
    else
        runAction();
}

engine::Routine RotationEffect::watch() {
    for (;;) {
        co_await engine::WaitForSeconds(sTime);
        engine::ParticleSystem* p = particle.get();
        if (p && p->isPlaying() && p->time() <= p->duration * kDoneAt) continue;
        break;
    }
    runAction();
}

void RotationEffect::OnDisable() {
    runAction();
}

void RotationEffect::runAction() {
    if (!action) return;
    // Emptied before the call, so an action that disables this object cannot run twice, and one
    // that calls Init again keeps its new action.
    auto run = std::move(action);
    action = nullptr;
    run();
}
