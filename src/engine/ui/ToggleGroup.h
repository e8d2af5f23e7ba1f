#pragma once
// Makes its toggles exclusive: turning one on turns the others off. Unless allowSwitchOff, one
// toggle stays on (the first registered is turned on when none is, and a click on the one that
// is on keeps it on).

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Behaviour {
  public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    /// The toggles of the group that are on and active.
    std::vector<Toggle*> ActiveToggles() const;
    /// Turns off every other toggle of the group (notifying them).
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void SetAllTogglesOff(bool sendCallback = true);
    /// Turns the first toggle on when none is (and switching off is not allowed), and all but
    /// the first off when several are.
    void EnsureValidState();

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    std::vector<Toggle*> toggles_;
};

}  // namespace engine
