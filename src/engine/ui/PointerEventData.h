#pragma once
// One pointer's state as the event system tracks it: a finger (id = its finger id) or the mouse
// (id = EventSystem::kMousePointerId). Positions are screen pixels from the bottom-left.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

namespace engine {

class Canvas;
class Graphic;

/// One graphic under a screen point.
struct RaycastResult {
    GameObject* gameObject = nullptr;  // the graphic's object (null: nothing hit)
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the canvas that sorts it (root or override-sorting canvas)
    int depth = 0;             // draw order within that canvas; larger is drawn later
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector2 screenPosition{};
    Vector3 worldPosition{};
    bool isValid() const { return gameObject != nullptr; }
};

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{};
    /// Movement since the previous frame, pixels.
    Vector2 delta{};
    Vector2 pressPosition{};
    /// Mouse wheel movement of this frame.
    Vector2 scrollDelta{};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// The object the pointer is over (hover target), the one that took the press, the raw
    /// object hit at the press, and the one receiving drags.
    Weak<GameObject> pointerEnter;
    Weak<GameObject> pointerPress;
    Weak<GameObject> rawPointerPress;
    Weak<GameObject> pointerDrag;
    /// Objects that received an enter and no exit yet (the hover target and its parents).
    std::vector<Weak<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    /// Drag handlers may clear this in OnInitializePotentialDrag to start dragging at once.
    bool useDragThreshold = true;
    /// Set by a handler to mark the event as consumed (informational).
    bool used = false;

    GameObject* currentOverGameObject() const { return pointerCurrentRaycast.gameObject; }
};

}  // namespace engine
