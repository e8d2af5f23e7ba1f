/*
 * Shows and hides a screen area, with the displaying flag turning repeated calls into no-ops, so
 * the start animation plays once per showing.
 */
#include "ui/Area.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"

void Area::Initialize() {
    if (!m_anim) m_anim = GetComponent<engine::Animator>();
    m_initialized = true;
}

void Area::OnDisplay() {
    // The call is virtual, so a subclass's own setup runs here.
    if (!m_initialized) Initialize();
    if (m_displaying) return;
    m_displaying = true;
    gameObject()->SetActive(true);
    if (engine::Animator* a = m_anim.get()) a->Play(ANIM_START);
}

void Area::OnHide() {
    if (!m_displaying) return;
    m_displaying = false;
    gameObject()->SetActive(false);
}

bool Area::IsAnimating() const {
    engine::Animator* a = m_anim.get();
    return a && a->normalizedTime() < kAnimationDone;
}
