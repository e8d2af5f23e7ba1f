#pragma once
// A row of the stage list: five stage slots; row r shows stages 5r + 1 to 5r + 5. The row
// hit-tests the list's touches against its slots itself: a press on an unlocked slot presses it
// (locked slots never look pressed), the release lets go of every pressed slot and clicks the one
// still under the finger.

#include <array>

#include "engine/core/Weak.h"
#include "ui/UIScrollObject.h"

class StageSlot;

class UIScrollObject_Stage : public UIScrollObject {
  public:
    static constexpr int kSlotCount = 5;

    std::array<engine::Weak<StageSlot>, kSlotCount> slots;
    /// The highest unlocked stage as read at the first touch (-1 until then).
    int m_currentStage = -1;

    void OnChangeIndex() override;
    void OnTouchDownEvent(engine::Vector2 position, engine::GameObject* obj) override;
    void OnTouchUpEvent(engine::Vector2 position, engine::GameObject* obj) override;

    /// Whether canvas point `p` lies on `slot` of this row.
    bool Contains(const StageSlot& slot, engine::Vector2 p) const;
};
