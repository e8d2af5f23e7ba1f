/*
 * Covers the screen area for a bounded time, then runs a stored action. Show resets the counters
 * and starts run(), which adds up m_time until the maximum, or until the minimum once m_hideFlag
 * is set. Hide ends the wait itself or leaves that flag for run(); both ways lead to finish().
 */
#include "ui/LoadingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationTextIds.h"
#include "ui/UISkin.h"

void LoadingPanel::Show(float minTime, float maxTime, std::function<void()> action) {
    // A wait still in progress is stopped, and its action is replaced below without being run.
    StopCoroutine(m_routine);
    m_minTime = minTime;
    m_maxTime = maxTime;
    m_time = 0.f;
    m_isActive = true;
    m_hideFlag = false;
    m_action = std::move(action);
    if (engine::GameObject* p = m_panel.get()) p->SetActive(true);
    m_routine = StartCoroutine(run());
}

void LoadingPanel::Show(float /*maxTime*/, std::function<void()> action) {
    Show(0.f, defaultMaxTime, std::move(action));
}

void LoadingPanel::Hide() {
    if (!m_isActive) return;
    if (m_time >= m_minTime) {
        StopCoroutine(m_routine);
        m_minTime = m_maxTime = m_time = 0.f;
        finish();
        return;
    }
    m_hideFlag = true;
}

void LoadingPanel::Cancel() {
    StopCoroutine(m_routine);
    m_routine = {};
    // Emptied before finish, which would otherwise run it.
    m_action = {};
    m_time = 0.f;
    finish();
}

engine::Routine LoadingPanel::run() {
    while (true) {
        co_await engine::WaitForSecondsRealtime(kStep);
        m_time += kStep;
        // Time counts in whole steps, so a minimum of 0.3 is met at 0.5, the second step.
        if ((m_hideFlag && m_time >= m_minTime) || m_time >= m_maxTime) break;
    }
    // Cleared before the extra frame, so a Hide during it returns early and finish is not run
    // twice.
    m_isActive = false;
    co_await engine::NextFrame{};
    // The action may call Show, which stops m_routine; left set, that would be this very
    // coroutine.
    m_routine = {};
    finish();
}

void LoadingPanel::finish() {
    m_isActive = false;
    m_hideFlag = false;
    if (engine::GameObject* p = m_panel.get()) p->SetActive(false);
    // Moved out before the call, so an action that calls Show can store a new one.
    auto action = std::move(m_action);
    m_action = {};
    if (action) action();
}

LoadingPanel* LoadingPanel::Build(engine::Transform* parent) {
    engine::RectTransform* host = engine::RectTransform::Create("LoadingPanel", parent);
    host->StretchToParent();
    auto* panel = host->gameObject()->AddComponent<LoadingPanel>();
    engine::RectTransform* cover = UISkin::Fill("Panel", host);
    UISkin::AddImage(cover, {nullptr, UISkin::kColors.dim}, false, true);
    engine::RectTransform* label = UISkin::Box("Label", cover, 60.f, 600.f, 600.f, 80.f);
    engine::Text* t = UISkin::AddLabel(label, "", 34, UISkin::kColors.text, engine::TextAnchor::MiddleCenter);
    UISkin::SetText(t, static_cast<int>(UIText::LOADING));
    UISkin::AddBurst(UISkin::Box("Spinner", cover, 360.f, 560.f, 1.f, 1.f), "Sparks", UISkin::kColors.gold,
                     10, true)
        ->playOnAwake = true;
    cover->gameObject()->SetActive(false);
    panel->m_panel = cover->gameObject();
    return panel;
}
