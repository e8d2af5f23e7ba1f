#pragma once
// A value between minValue and maxValue (0..1 by default) set by pressing or dragging along the
// slider. The fill rect's anchors (or a Filled image's fillAmount) and the handle rect's anchors
// follow the value. Dragging starts at once (no threshold); pressing on the handle keeps the
// offset between the pointer and the handle's centre. onValueChanged reports every change.

#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;

    float value() const { return value_; }
    /// Clamped to the range (rounded with wholeNumbers); raises onValueChanged on a change.
    void SetValue(float v) { set(v, true); }
    void SetValueWithoutNotify(float v) { set(v, false); }
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);

    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* rt);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* rt);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    void OnEnable() override;

  private:
    void set(float v, bool sendCallback);
    float clampValue(float v) const;
    void updateVisuals();
    void updateDrag(const PointerEventData& e);
    bool mayDrag() const;
    bool vertical() const {
        return direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    }
    bool reversed() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }
    /// The rect the pointer position is measured in: the handle's parent, else the fill's.
    RectTransform* clickRect() const;

    float value_ = 0.f;
    float minValue_ = 0.f;
    float maxValue_ = 1.f;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Weak<RectTransform> fillRect_;
    Weak<RectTransform> handleRect_;
    Vector2 offset_{};
};

}  // namespace engine
