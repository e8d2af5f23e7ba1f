#pragma once
// An on/off switch. A click flips it (while interactable); `graphic` (the check mark) shows
// while it is on, fading with toggleTransition Fade. In a ToggleGroup, turning one on turns the
// others off. onValueChanged reports every change of isOn.

#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    enum class ToggleTransition { None, Fade };

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the state and raises onValueChanged when it changed.
    void SetIsOn(bool value) { set(value, true); }
    void SetIsOnWithoutNotify(bool value) { set(value, false); }

    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    /// Joins a group (null leaves it).
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void set(bool value, bool sendCallback);
    void playEffect(bool instant);

    bool isOn_ = false;
    Weak<Graphic> graphic_;
    Weak<ToggleGroup> group_;
};

}  // namespace engine
