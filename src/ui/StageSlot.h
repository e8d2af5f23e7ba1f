#pragma once
// One stage of the stage list: its number, its stars, and whether it is cleared (a check), the
// highest unlocked stage (tinted as current, with a reward box on picture stages) or locked (a
// lock). The slot does not catch touches itself: its row hit-tests the list's touches and calls
// the pointer hooks. A click starts the stage (see StageSelectPopup::ChooseStage); it plays no
// button sound and raises no OnClick.

#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "ui/ButtonUnit.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace engine

class StageSlot : public ButtonUnit {
  public:
    static constexpr int kStarCount = 3;
    static constexpr const char* TRIGGER_ANIM = "Select";

    engine::Weak<engine::RectTransform> m_rect;
    engine::Weak<engine::Image> m_slotImage;
    engine::Weak<engine::Text> m_playValueText;
    std::array<engine::Weak<engine::Image>, kStarCount> m_starImage;
    engine::Weak<engine::GameObject> m_lockImage;
    engine::Weak<engine::GameObject> m_checkImage;
    engine::Weak<engine::GameObject> m_rewardBoxImage;

    std::shared_ptr<engine::Sprite> SPRITE_STAR_ON;
    std::shared_ptr<engine::Sprite> SPRITE_STAR_OFF;
    /// Cleared, locked, and the highest unlocked stage.
    engine::Color COLOR_DEFAULT = engine::Color::white();
    engine::Color COLOR_LOCK = engine::Color::white();
    engine::Color COLOR_CURRENT = engine::Color::white();

    /// Shows stage `stageIndex` (1 or more) as the profile has it now.
    void Set(int stageIndex);
    /// Turns the slot image's touch target on or off.
    void SetRaycasst(bool isEnable);
    /// Anchored position in the row (x from the row's left edge, y from its middle).
    void SetPosition(float x, float y);
    void SetColor(engine::Color color);

    /// The stage shown (0 = none yet).
    int holdingStage() const { return m_holdingStage; }
    /// Pressed and not yet released.
    bool isSelected() const { return m_isSelected; }
    engine::RectTransform* rect() const { return m_rect.get(); }
    /// The tint applied last (for tests).
    engine::Color color() const;
    bool lockShown() const;
    bool checkShown() const;
    bool rewardBoxShown() const;
    /// Star images showing SPRITE_STAR_ON.
    int litStars() const;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

  protected:
    void OnEnable() override;

  private:
    int m_holdingStage = 0;
    bool m_isSelected = false;
};
