#pragma once
// One ball kind in the store's grid: its picture drawn at the ball's size, its size label
// ("{0}mm"), and what touching it does now: select it (owned, text 6002), nothing (in use: the
// in-use mark), or buy it for its price in rubies (with its bonus item shown when it brings one).
// A ball that is not for sale (negative price) shows a lock instead of a price.
//
// Touching the slot plays the positive button sound, then buys or selects (OnButtonClickAtGame)
// and refreshes the slot. A purchase the player cannot pay is refused without a message.

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "ui/ButtonUnit.h"

struct BallPackage;
class RewardUnit;
namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class BallSlot : public ButtonUnit {
  public:
    /// Gap between columns, canvas units.
    static constexpr float PIVOT_SLOT = 10.f;
    static constexpr int COUNT_COLUMN = 3;
    static constexpr const char* FORMAT_PIXEL = "{0}mm";
    static constexpr const char* FORMAT_SPRITE = "Sprite/Ball/{0}.png";
    /// Text 6002: "Select".
    static constexpr int kSelectText = 6002;
    /// The analytics place of a ball purchase.
    static constexpr const char* kPlace = "ballskinbuy";
    /// Why the bonus item is granted (logged with it).
    static constexpr const char* kBonusReason = "공 구매 특전 아이템";
    /// Canvas units of picture per unit of the ball's `pixel` size.
    static constexpr float kPicturePerPixel = 3.4f;
    /// The slot's size (the row pitch is the height).
    static constexpr float kWidth = 200.f;
    static constexpr float kHeight = 260.f;

    engine::Weak<engine::RectTransform> m_rect;
    engine::Weak<engine::Image> m_ballImage;
    engine::Weak<engine::Text> m_pixelText;
    engine::Weak<engine::Text> m_costText;
    engine::Weak<engine::Image> m_currencyImage;
    /// The in-use look: a gold rim behind the card, and the tick at its corner.
    engine::Weak<engine::GameObject> m_selectedImage;
    engine::Weak<engine::GameObject> m_inUseMark;
    engine::Weak<engine::GameObject> m_lockImage;
    engine::Weak<engine::GameObject> m_bonusObject;
    engine::Weak<RewardUnit> m_bonusUnit;
    int m_holdingBallId = -1;

    /// Shows catalogue entry `data` at grid position `order` (null or inactive: the slot hides).
    void Initialize(const BallPackage* data, int order);
    /// Shows what touching the slot would do now.
    void Refresh(const BallPackage* data);
    void Refresh();
    /// Hides the slot when it is out of view (a slot of a missing or inactive entry stays hidden).
    void Arrange(bool isOut);
    /// Buys or selects the slot's ball.
    void OnButtonClickAtGame();

    bool isValid() const { return m_valid; }
    /// The grid position of slot `order` in a slot `size` (x from the grid's centre line, y from
    /// its top, both of the slot's top centre).
    static engine::Vector2 PositionOf(int order, engine::Vector2 size);

    /// The slot's template: a slot under `parent`, inactive until initialised.
    static BallSlot* Build(engine::Transform* parent);

  private:
    bool m_valid = false;
};
