/*
 * Keeps raw pointers to toggles that join and leave by themselves, and settles which may stay on.
 * Control runs both ways: Toggle::set asks AnyTogglesOn and calls NotifyToggleOn, which calls back
 * into set on the others. Toggle::set marks itself on before calling, so the others find one on
 * and may go off.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    std::vector<Toggle*> others = toggles_;  // turning one off may unregister it
    for (Toggle* t : others) {
        if (t == toggle) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

// Toggle::set would turn the last toggle back on while switching off is disallowed, so the flag is
// raised for the loop and restored after it.
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    allowSwitchOff = true;
    std::vector<Toggle*> all = toggles_;
    for (Toggle* t : all) {
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        NotifyToggleOn(toggles_.front());
    }
    std::vector<Toggle*> on = ActiveToggles();
    // With A, B and C registered in that order and B and C on, the list is B, C and only C is
    // switched off.
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase(toggles_, toggle);
}

void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::OnEnable() {
    if (!toggles_.empty()) EnsureValidState();
}

void ToggleGroup::OnDestroy() {
    toggles_.clear();
}

}  // namespace engine
