/*
 * Switches a badge image and its particle effect together from a stored condition, which Set keeps
 * and Refresh evaluates, while RefreshRender only stops or restarts the effect of a badge already
 * shown.
 */
#include "ui/NoticeUI.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void NoticeUI::Set(std::function<bool()> condition) {
    // An empty argument keeps the earlier condition, which is then simply applied again.
    if (condition) OnNoticeable = std::move(condition);
    Refresh();
}

void NoticeUI::Refresh() {
    if (OnNoticeable) Refresh(OnNoticeable());
}

void NoticeUI::Refresh(bool noticeable) {
    engine::ParticleSystem* p = m_particle.get();
    if (noticeable) {
        // An effect that is already playing is left alone, so repeated refreshes do not restart
        // it.
        if (p && (p->isStopped() || p->isPaused())) {
            p->Clear();
            p->Play();
        }
    } else if (p) {
        p->Stop();
    }
    if (engine::GameObject* img = m_noticeImage.get()) img->SetActive(noticeable);
}

void NoticeUI::RefreshRender(bool isOutRenderingRange) {
    if (!isShown()) return;
    engine::ParticleSystem* p = m_particle.get();
    if (!p) return;
    if (isOutRenderingRange) {
        p->Stop();
    } else if (!p->isPlaying()) {
        p->Clear();
        p->Play();
    }
}

void NoticeUI::SetRenderOrder(int order) {
    for (auto& w : m_renderers)
        if (engine::ParticleSystem* p = w.get()) p->SetSortingOrder(order);
}

bool NoticeUI::IsNoticeable() const {
    return OnNoticeable ? OnNoticeable() : false;
}

bool NoticeUI::isShown() const {
    engine::GameObject* img = m_noticeImage.get();
    return img && img->activeSelf();
}
