/*
 * Restarts or keeps a particle flash on each hit, and polls in Update for the moment it ends, so
 * onStop comes from there and not from the particle system.
 */
#include "stage/effects/HitEffect.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void HitEffect::Awake() {
    if (!particle) particle = GetComponentInChildren<engine::ParticleSystem>(true);
}

bool HitEffect::isPlaying() const {
    engine::ParticleSystem* p = particle.get();
    return p && p->isPlaying();
}

void HitEffect::show() {
    engine::ParticleSystem* p = particle.get();
    if (!p) return;
    // With a duration of 1 and a value of 0.5, a hit at 0.6 restarts the flash and one at 0.3
    // leaves it running.
    if (p->time() > p->duration * value) {
        isNoAction = true;
        p->Clear();
        p->Stop();
        p->Play();
        isNoAction = false;
    } else if (!p->isPlaying()) {
        p->Play();
    }
    m_wasPlaying = true;
}

void HitEffect::show(engine::Vector2 localPoint) {
    transform()->SetLocalPosition({localPoint.x, localPoint.y, 0.f});
    show();
}

void HitEffect::stop() {
    if (engine::ParticleSystem* p = particle.get()) {
        // Cleared so that Update does not report a deliberate stop as a natural end.
        m_wasPlaying = false;
        p->Stop();
        p->Clear();
    }
}

void HitEffect::Update() {
    if (!m_wasPlaying) return;
    engine::ParticleSystem* p = particle.get();
    if (p && p->isPlaying()) return;
    // Cleared before the callback, so a show() made inside it is still tracked.
    m_wasPlaying = false;
    if (!isNoAction && onStop) onStop();
}
