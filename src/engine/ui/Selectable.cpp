/*
 * Turns pointer, selection and interactability changes into a colour tint on the target graphic.
 * The event handlers record a flag and call EvaluateAndTransition, which derives one state from
 * the flags and hands it to the virtual DoStateTransition. CanvasGroup changes arrive without an
 * event, so Update polls for them. The EventSystem owns the selection, and selected_ mirrors it
 * through OnSelect and OnDeselect.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic_.get()) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    EventSystem* es = EventSystem::current();
    // The selection may have moved while this was disabled, so the flag is read again from the
    // event system.
    selected_ = es && es->currentSelectedGameObject() == gameObject();
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    // Cleared so that a press or hover cut short by disabling does not come back on the next
    // enable.
    pointerDown_ = false;
    pointerInside_ = false;
    if (EventSystem* es = EventSystem::current();
        es && es->currentSelectedGameObject() == gameObject() && !es->alreadySelecting())
        es->SetSelectedGameObject(nullptr);
    selected_ = false;
    DoStateTransition(SelectionState::Normal, true);
    // Forces the next evaluation to apply its tint even if the state equals lastState_.
    transitioned_ = false;
}

void Selectable::Update() {
    // A CanvasGroup above may have changed interactability without telling us.
    if (IsInteractable() != lastInteractable_) EvaluateAndTransition();
}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    if (!value && gameObject()) {
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(this);
}

void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    transitioned_ = false;
    EvaluateAndTransition(true);
}

// The order of the tests is the priority: a selected widget under the pointer gives Selected, and
// a held one stays Pressed after the pointer leaves.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    // Refreshed on each evaluation, so Update reacts once per change and not every frame.
    lastInteractable_ = IsInteractable();
    SelectionState s = currentSelectionState();
    // An unchanged state must not restart a running fade; instant calls go through regardless.
    if (transitioned_ && s == lastState_ && !instant) return;
    lastState_ = s;
    transitioned_ = true;
    DoStateTransition(s, instant || !isActiveAndEnabled());
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // The multiplier scales alpha too: with 2, an alpha of 0.25 becomes 0.5.
    Color tint{c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier,
               c.a * colors.colorMultiplier};
    g->CrossFadeColor(tint, instant ? 0.f : colors.fadeDuration, true, true);
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) Select();
    // Recorded even when not interactable; the state stays Disabled until interaction is allowed
    // again.
    pointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect() {
    selected_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect() {
    selected_ = false;
    EvaluateAndTransition();
}

}  // namespace engine
