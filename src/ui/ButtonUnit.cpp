/*
 * Turns pointer events into animation triggers, a sound and a click event with one handler per
 * owner. OnClick holds the handlers and m_owners their keys, and the two must change together,
 * since IsConnected looks only at m_owners.
 */
#include "ui/ButtonUnit.h"

#include <algorithm>

#include "engine/render/Animator.h"

void ButtonUnit::ConnectClickEvent(const void* owner, std::function<void()> handler) {
    if (!owner || !handler || IsConnected(owner)) return;
    OnClick.Add(std::move(handler), owner);
    m_owners.push_back(owner);
}

void ButtonUnit::DisconnectClickEvent(const void* owner) {
    if (!IsConnected(owner)) return;
    OnClick.RemoveAll(owner);
    m_owners.erase(std::remove(m_owners.begin(), m_owners.end(), owner), m_owners.end());
}

void ButtonUnit::ConnectSingleClickEvent(const void* owner, std::function<void()> handler) {
    if (!owner || !handler) return;
    // Both are emptied before connecting; a key left in m_owners would make ConnectClickEvent
    // ignore the new handler.
    OnClick.Clear();
    m_owners.clear();
    ConnectClickEvent(owner, std::move(handler));
}

void ButtonUnit::DisconnectSingleClickEvent(const void* owner) {
    if (!owner || m_owners.empty()) return;
    OnClick.Clear();
    m_owners.clear();
}

bool ButtonUnit::IsConnected(const void* owner) const {
    return owner && std::find(m_owners.begin(), m_owners.end(), owner) != m_owners.end();
}

void ButtonUnit::trigger(const char* name) {
    if (engine::Animator* a = m_buttonAnimator.get()) a->SetTrigger(name);
}

void ButtonUnit::OnPointerDown(engine::PointerEventData&) {
    trigger(TRIGGER_DOWN);
}

void ButtonUnit::OnPointerUp(engine::PointerEventData&) {
    trigger(TRIGGER_UP);
}

// The sound and the trigger come before the handlers, so they happen even if a handler destroys or
// hides the unit.
void ButtonUnit::OnPointerClick(engine::PointerEventData&) {
    OnPlayPositiveButton();
    trigger(TRIGGER_UP);
    OnClick.Invoke();
}

void ButtonUnit::OnDestroy() {
    OnClick.Clear();
    m_owners.clear();
}
