#pragma once
// One reward in a slot: its icon and, under it, "X{amount}". A ball reward shows the ball's
// picture and no amount; an amount of 0 or less hides the unit.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

class RewardUnit : public engine::Behaviour {
  public:
    static constexpr const char* FORMAT_AMOUNT = "X{0}";
    /// The amount text's upper offset while an icon is shown.
    static constexpr float PIVOT_TEXT = -44.f;

    engine::Weak<engine::Image> m_icon;
    engine::Weak<engine::Text> m_amountText;

    /// Shows `amount` of reward `type`; the icon scaled by `iconSizeEffectValue`, the text by
    /// `textSizeEffectValue`.
    void Set(int type, int amount, float iconSizeEffectValue = 1.f, float textSizeEffectValue = 1.f);
    /// Changes only the amount text. Types above 100 are a number of minutes shown as a duration.
    void ModifyDisplayingAmount(int type, int amount);
    void ModifyDisplayingImage(std::shared_ptr<engine::Sprite> sprite);

    /// The icon of reward `type` (the ball picture of ball `amount` for a ball reward); null when
    /// there is none.
    static std::shared_ptr<engine::Sprite> IconOf(int type, int amount);
    /// A unit `size` wide under `parent`, its top-left at `x`, `y` (icon above, text below).
    static RewardUnit* Build(engine::Transform* parent, float x, float y, float size);
};
