#pragma once
// The ball list popup ("SelectBallPopup"): every ball kind the catalogue lists as active, three
// to a row in catalogue order, in a scroll view; slots scrolled out of view are hidden. Touching
// an owned ball uses it; touching one for sale asks first in the embedded confirmation panel
// (its price, buy or cancel), and buying goes through the slot's own purchase. The ruby button
// opens the store; close and the back key close the popup, the confirmation panel first.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

class BallData;
class BallSlot;
namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

class SelectBallPopup : public UIScreen {
  public:
    static constexpr const char* kName = "SelectBallPopup";

    /// Refreshes every slot and hides those out of view of the current scroll position.
    void RefreshSlot();
    void Arrange();
    /// A slot was touched: use an owned ball, or ask before buying one for sale.
    void SlotBtnCallback(BallSlot* slot);
    /// The confirmation panel's buy and cancel.
    void BuyBtnCallback();
    void CancelBtnCallback();
    void RubyBtnCallback();
    void ExitBtnCallback();
    bool backkey() override;

    const std::vector<engine::Weak<BallSlot>>& slots() const { return m_slotList; }
    float contentHeight() const;
    bool isConfirmShown() const;
    /// The ball the confirmation panel asks about (-1 when it is closed).
    int confirmBallId() const { return m_confirmId; }
    std::string confirmLabel() const;

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void initialize();
    void showRubies();

    engine::Weak<engine::RectTransform> m_content, m_window;
    engine::Weak<engine::ScrollRect> m_scroll;
    std::vector<engine::Weak<BallSlot>> m_slotList;
    engine::Weak<engine::GameObject> m_confirm;
    engine::Weak<engine::Text> m_confirmText, m_rubyText;
    engine::Weak<BallData> m_launcher;
    int m_confirmId = -1;
};
