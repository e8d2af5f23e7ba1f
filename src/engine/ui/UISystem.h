#pragma once
// The UI's per-application bookkeeping: the enabled canvases and event systems. Each frame,
// after input and before Update, it re-fits the root canvases to the screen and lets the current
// event system deliver pointer events, so every Update already sees this frame's clicks and the
// pointer-over-UI state.

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Application;
class Canvas;
class EventSystem;

class UISystem final : public EngineSystem {
  public:
    explicit UISystem(Application& app);

    /// The running application's UI system (created on first use).
    static UISystem& Get();
    /// Same, without creating it; null when no UI exists yet.
    static UISystem* Find();

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    void AddEventSystem(EventSystem* es);
    void RemoveEventSystem(EventSystem* es);
    /// The most recently enabled event system still enabled; null if none.
    EventSystem* currentEventSystem() const { return eventSystems_.empty() ? nullptr : eventSystems_.back(); }

    /// Every raycast target under `screen` (pixels, bottom-left origin), top-most first: by
    /// canvas (overlays above camera canvases; then sorting layer, order, nearer plane), then
    /// by draw order within the canvas. Asked again at the same point while nothing a raycast
    /// depends on changed (structure, layout, cameras, hit-test flags), it answers the last
    /// result without walking the canvases: a pointer that stands still costs nothing.
    void RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) const;
    /// Raycasts that walked the canvases, and those answered from the last result (benchmarks).
    uint64_t raycastsWalked() const { return raycastsWalked_; }
    uint64_t raycastsReused() const { return raycastsReused_; }

    void PreUpdate() override;

  private:
    void raycastCanvases(Vector2 screen, std::vector<RaycastResult>& out) const;

    std::vector<Canvas*> canvases_;
    std::vector<EventSystem*> eventSystems_;
    // The last raycast and what it depended on.
    struct LastRaycast {
        bool valid = false;
        Vector2 screen{};
        uint64_t structure = 0, layout = 0;
        std::vector<Canvas*> canvases;
        std::vector<uint64_t> signatures;
        std::vector<RaycastResult> hits;
    };
    mutable LastRaycast last_;
    mutable std::vector<uint64_t> signatures_;  // scratch
    mutable uint64_t raycastsWalked_ = 0, raycastsReused_ = 0;
};

}  // namespace engine
