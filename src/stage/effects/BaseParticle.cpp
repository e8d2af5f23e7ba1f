/*
 * Drives all particle systems below the object, but takes its timing from the first one only.
 * Enabling the object or calling Show() starts playback, and a polling coroutine then reports the
 * end through onStop and hides the object.
 */
#include "stage/effects/BaseParticle.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void BaseParticle::Awake() {
    for (engine::ParticleSystem* p : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        particleArray.emplace_back(p);
    // The first system's own settings replace the defaults of both flags.
    if (!particleArray.empty())
        if (engine::ParticleSystem* first = particleArray.front().get()) {
            isPlayOnAwake = first->playOnAwake;
            isLooping = first->loop;
        }
}

void BaseParticle::OnEnable() {
    StopAllCoroutines();
    if (isPlayOnAwake) play();
}

void BaseParticle::Show() {
    // With play-on-awake set, OnEnable has already started the effect, so a second start is
    // skipped.
    if (!isPlayOnAwake) play();
}

bool BaseParticle::isPlaying() const {
    if (particleArray.empty()) return false;
    engine::ParticleSystem* first = particleArray.front().get();
    return first && first->isPlaying();
}

void BaseParticle::stop() {
    for (auto& w : particleArray)
        if (engine::ParticleSystem* p = w.get()) {
            p->Stop();
            p->Clear();
        }
}

void BaseParticle::play() {
    for (auto& w : particleArray)
        if (engine::ParticleSystem* p = w.get()) {
            p->Clear();
            p->Play();
        }
    if (gameObject()->activeInHierarchy()) StartCoroutine(watch());
}

engine::Routine BaseParticle::watch() {
    co_await engine::WaitForSeconds(0.1f);
    bool called = false;
    while (isPlaying()) {
        engine::ParticleSystem* first = particleArray.front().get();
        // The callback comes slightly early, at 95% of the duration, and once per watch; a poll
        // that misses this window is made up for after the loop.
        if (!called && onStop && first && first->time() > first->duration * 0.95f) {
            called = true;
            onStop();
        }
        co_await engine::WaitForSeconds(0.1f);
    }
    if (!called && onStop) onStop();
    // Hiding is what makes a pooled object available for reuse; looping effects stay visible.
    if (hideWhenDone && !isLooping) gameObject()->SetActive(false);
}
