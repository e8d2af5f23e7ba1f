#pragma once
// The ball area of a composite screen (MainArea::E_Ball): the same grid of ball kinds as the
// store's page, made of slots from the object pool (PoolingType::E_Ball) inside a scroll view,
// re-arranged whenever the view scrolls. The grid is built on first display and kept (its slots go
// back to the pool before a rebuild); every display and every ball change refreshes its slots.

#include <vector>

#include "engine/core/Weak.h"
#include "ui/Area.h"

class BallData;
class BallSlot;
namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class BallArea : public Area {
  public:
    /// Address of the pooled slot's template.
    static constexpr const char* kSlotTemplate = "UIList/BallSlot";

    engine::Weak<engine::RectTransform> m_content;
    engine::Weak<engine::RectTransform> m_scrollRect;
    engine::Weak<engine::ScrollRect> m_scroll;
    std::vector<engine::Weak<BallSlot>> m_slotList;

    BallArea() { m_areaType = MainArea::E_Ball; }

    /// Also points the pool's ball type at the slot template when nothing else did.
    void Initialize() override;
    void OnDisplay() override;
    void OnHide() override;
    void Refresh() override;
    /// Returns the slots to the pool and builds the grid again from the catalogue.
    void Rebuild();
    /// Hides the slots out of view.
    void Arrange();

  protected:
    void OnDestroy() override;

  private:
    void listen(bool on);
    engine::Weak<BallData> m_launcher;
};
