/*
 * Greys and restores a button's child graphics as the button becomes pressable or not. LateUpdate
 * compares the button's state with the one last applied and calls Refresh on a change; Refresh
 * gathers the graphics once, then swaps their colours.
 */
#include "ui/UIButtonTint.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/UISkin.h"

void UIButtonTint::collect() {
    m_collected = true;
    m_parts.clear();
    auto* button = GetComponent<engine::Button>();
    for (engine::Graphic* g : gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
        if (button && g == button->targetGraphic()) continue;
        m_parts.push_back({g, g->color});
    }
}

void UIButtonTint::Start() {
    Refresh();
}

void UIButtonTint::LateUpdate() {
    auto* button = GetComponent<engine::Button>();
    if (button && button->IsInteractable() != m_usable) Refresh();
}

void UIButtonTint::Refresh() {
    auto* button = GetComponent<engine::Button>();
    bool usable = !button || button->IsInteractable();
    if (!m_collected) collect();
    // m_usable starts true, so a button usable from the start is left untouched, while one
    // disabled from the start is greyed on the first call.
    if (usable == m_usable) return;
    m_usable = usable;
    for (Part& p : m_parts) {
        engine::Graphic* g = p.graphic.get();
        if (!g) continue;
        if (usable) {
            g->color = p.color;
        } else {
            p.color = g->color;  // the colour the screen last gave it
            const engine::Color& grey = UISkin::kColors.disabled;
            g->color = engine::Color(grey.r, grey.g, grey.b, p.color.a * 0.8f);
        }
    }
}
