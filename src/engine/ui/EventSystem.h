#pragma once
// Turns touches and the mouse into UI events. Put one in every scene that has UI. Each frame,
// after input and before Update, it finds the top-most raycast target under every pointer
// (canvas sorting first, then draw order; graphics with raycastTarget off and subtrees whose
// CanvasGroup does not block are skipped) and sends, to the handlers found on that object or
// up its parents:
//   enter/exit   when the pointer's top-most object changes (mouse hover; a finger while down)
//   down         at the press; the pressed handler then gets up at the release and click when
//                released over the same click handler without having dragged
//   drag         begin once the pointer moved pixelDragThreshold pixels from the press (at once
//                for handlers that clear useDragThreshold), then drag per moving frame, end at
//                the release; starting a drag releases a different pressed handler (no click)
//   scroll       the mouse wheel over an object
//   select       selectables select themselves on press; pressing elsewhere deselects
// While touches are down the mouse is not processed. A cancelled touch releases without a
// click. A pointer that stands still over a UI that did not change is not raycast again (the
// UI system answers its last result), so a popup opening or a button moving under a still
// pointer still gets its enter and exit.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class EventSystem : public Behaviour {
  public:
    /// Pointer id of the mouse (left button); fingers use their finger id.
    static constexpr int kMousePointerId = -1;

    /// The active event system (the last one enabled); null if none.
    static EventSystem* current();

    /// Pixels a pointer must move from its press before a drag begins.
    int pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    /// Deselects the old object and selects `go` (null clears). Ignored while a selection change
    /// is being delivered.
    void SetSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return selecting_; }

    /// The primary pointer (the first finger while any is down, else the mouse) is over a
    /// raycast target this frame.
    bool IsPointerOverGameObject() const { return IsPointerOverGameObject(primaryPointerId()); }
    /// The pointer with this id is over a raycast target this frame (a finger also in the frame
    /// it lifts).
    bool IsPointerOverGameObject(int pointerId) const;
    /// The top-most object under that pointer this frame, or null.
    GameObject* GetPointerOverGameObject(int pointerId) const;
    GameObject* GetPointerOverGameObject() const { return GetPointerOverGameObject(primaryPointerId()); }
    /// The first finger's id while any is down, else kMousePointerId.
    static int primaryPointerId();
    /// State of a pointer seen this frame, or null.
    const PointerEventData* GetPointerData(int pointerId) const;
    /// Where the pointer that moved or changed last was (a finger, else the mouse).
    Vector2 lastPointerPosition() const { return lastPosition_; }

    /// Every raycast target under a screen point, top-most first.
    void RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) const;
    /// The top-most object under a screen point, or null.
    GameObject* RaycastFirst(Vector2 screen) const;

    /// One frame of event processing. Engine side: the UI system calls it each frame.
    void Process();

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Pointer {
        PointerEventData data;
        Weak<GameObject> over;
        bool seen = false;
        bool releasedLastFrame = false;
    };
    void raycast(Pointer& p);
    void processTouches();
    void processMouse();
    void processPress(Pointer& p, bool pressed, bool released, bool canceled, bool touch);
    void processDrag(PointerEventData& d);
    void handleEnterExit(PointerEventData& d, GameObject* newEnter);
    void deselectIfSelectionChanged(GameObject* over);
    void clearPointers();

    std::map<int, Pointer> pointers_;
    Weak<GameObject> selected_;
    bool selecting_ = false;
    bool mouseSeen_ = false;
    Vector2 lastPosition_{};
    std::vector<RaycastResult> hits_;  // scratch of raycast()
};

}  // namespace engine
