#pragma once
// The store's ball page: the grid of every ball kind of the catalogue, three to a row, 260 units
// a row, in a scroll view. Built once (on first display) and kept; every display refreshes every
// slot, scrolls to the top and hides the slots out of view, again whenever the view scrolls.
// While shown it listens to the launcher's ball change (the profile's, without a stage), so
// selecting a ball re-marks every slot.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

class BallSlot;
class BallData;
namespace engine {
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

class BallSkinPage : public engine::Behaviour {
  public:
    /// Row height, canvas units.
    static constexpr float PIVOT_SLOT_Y = 260.f;
    static constexpr int COUNT_SLOT_PER_COLUMN = 3;

    /// Makes one slot under the parent (scene data).
    std::function<BallSlot*(engine::Transform* parent)> m_slotTemplate;
    engine::Weak<engine::Transform> m_slotParent;
    /// The scrolled content (anchored at the window's top).
    engine::Weak<engine::RectTransform> m_content;
    /// The visible window.
    engine::Weak<engine::RectTransform> m_scrollRect;
    engine::Weak<engine::ScrollRect> m_scroll;
    std::vector<engine::Weak<BallSlot>> m_slotList;

    /// Builds the grid when the page has no slots yet.
    void Initialize();
    /// Refreshes every slot.
    void RefreshSlot();
    /// Hides the slots out of view of the current scroll position (`vec` is the scroll view's
    /// normalised position, unused: the content's offset is read directly).
    void Refresh(engine::Vector2 vec);

    /// Rows of a grid of `count` slots.
    static int RowCount(int count) { return (count + COUNT_SLOT_PER_COLUMN - 1) / COUNT_SLOT_PER_COLUMN; }
    static float ContentHeight(int count) { return PIVOT_SLOT_Y * static_cast<float>(RowCount(count)); }
    /// Whether slot `i` is in view with the content scrolled `y` down and a window `h` high.
    static bool IsInView(int i, float y, float h);
    /// Hides the slots out of view of a window over `content` scrolled as it is now.
    static void ArrangeSlots(const std::vector<engine::Weak<BallSlot>>& slots, engine::RectTransform* content,
                             engine::RectTransform* window);
    /// While `on`: `refresh` runs on every change of the ball in use, heard from the launcher
    /// (remembered in `launcher`), or from the profile when no stage is open. Off: stops.
    static void ListenToBallChange(const void* owner, bool on, engine::Weak<BallData>& launcher,
                                   const std::function<void()>& refresh);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void listen(bool on);
    engine::Weak<BallData> m_launcher;
};
