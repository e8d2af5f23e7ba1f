#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    playEffect(true);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get(); old && old != group) old->UnregisterToggle(this);
    group_ = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    isOn_ = value;
    ToggleGroup* g = group_.get();
    // In a group that must keep one toggle on, the last one on cannot be switched off; the
    // change is still reported (with the state it kept), as a click on it is.
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    playEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::playEffect(bool instant) {
    Graphic* g = graphic_.get();
    if (!g) return;
    g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, instant || !isActiveAndEnabled() ? 0.f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
    playEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

}  // namespace engine
