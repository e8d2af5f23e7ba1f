/*
 * Ties a list row to its list: while enabled, the row forwards the list's touch events to its own
 * virtual handlers, and a changed index triggers a redraw.
 */
#include "ui/UIScrollObject.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIVerticalScroll.h"

void UIScrollObject::setIndex(int value) {
    if (value == m_index) return;
    m_index = value;
    OnChangeIndex();
}

void UIScrollObject::DisbleObject() {
    m_isActiveObject = false;
    gameObject()->SetActive(false);
}

engine::RectTransform* UIScrollObject::rect() const {
    return dynamic_cast<engine::RectTransform*>(transform());
}

UIVerticalScroll* UIScrollObject::scroll() const {
    // Looked up on first need and cached; a dead or unfound list is searched for again.
    if (!m_scroll) m_scroll = GetComponentInParent<UIVerticalScroll>();
    return m_scroll.get();
}

void UIScrollObject::OnEnable() {
    UIVerticalScroll* list = scroll();
    if (!list) return;
    list->OnTouchDown.Add([this](engine::Vector2 p, engine::GameObject* o) { OnTouchDownEvent(p, o); }, this);
    list->OnTouchUp.Add([this](engine::Vector2 p, engine::GameObject* o) { OnTouchUpEvent(p, o); }, this);
}

void UIScrollObject::OnDisable() {
    // Uses the cached list without searching, so it unsubscribes from the one OnEnable subscribed
    // to.
    if (UIVerticalScroll* list = m_scroll.get()) {
        list->OnTouchDown.RemoveAll(this);
        list->OnTouchUp.RemoveAll(this);
    }
}
