#pragma once
// A button unit that presses, releases and clicks only while its condition holds (or while it
// has none); otherwise every pointer hook does nothing, not even the animation.

#include <functional>

#include "ui/ButtonUnit.h"

class ConditionButtonUnit : public ButtonUnit {
  public:
    std::function<bool()> OnClickable;

    /// Sets the condition; an empty one clears it.
    void SetCondition(std::function<bool()> condition) { OnClickable = std::move(condition); }
    bool IsClickable() const { return !OnClickable || OnClickable(); }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
};
