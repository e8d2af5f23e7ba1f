/*
 * Holds raw pointers to canvases and event systems, and answers pointer raycasts over them.
 * PreUpdate refreshes the root canvases before it runs the current event system. RaycastAll hands
 * out its last answer again while the point, both stamps, the canvas list and the per-canvas
 * signatures match; otherwise raycastCanvases sorts the canvases and collects fresh hits.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/internal/UIStamps.h"

namespace engine {

UISystem::UISystem(Application&) {}

UISystem& UISystem::Get() {
    return Application::Get().GetSystem<UISystem>();
}

UISystem* UISystem::Find() {
    Application* app = Application::Current();
    return app ? app->FindSystem<UISystem>() : nullptr;
}

void UISystem::AddCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

// Removing first means that adding a known system again moves it to the back, where
// currentEventSystem looks.
void UISystem::AddEventSystem(EventSystem* es) {
    std::erase(eventSystems_, es);
    eventSystems_.push_back(es);
}

void UISystem::RemoveEventSystem(EventSystem* es) {
    std::erase(eventSystems_, es);
}

void UISystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) const {
    const uint64_t structure = uistamps::structure(), layout = uistamps::layout();
    if (last_.valid && last_.screen == screen && last_.structure == structure && last_.layout == layout &&
        last_.canvases == canvases_) {
        // Reached only once the canvas lists match, so both signature lists pair up by index. The
        // scratch member avoids building a new vector on each call.
        signatures_.clear();
        for (const Canvas* c : canvases_) signatures_.push_back(c->RaycastSignature());
        if (signatures_ == last_.signatures) {
            ++raycastsReused_;
            out = last_.hits;
            return;
        }
    }
    ++raycastsWalked_;
    raycastCanvases(screen, out);
    last_.valid = true;
    last_.screen = screen;
    last_.structure = uistamps::structure();  // a list built on the way moves neither stamp
    last_.layout = uistamps::layout();
    last_.canvases = canvases_;
    last_.signatures.clear();
    for (const Canvas* c : canvases_) last_.signatures.push_back(c->RaycastSignature(true));
    last_.hits = out;
}

void UISystem::raycastCanvases(Vector2 screen, std::vector<RaycastResult>& out) const {
    out.clear();
    std::vector<Canvas*> sorting;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->sortingCanvas() == c) sorting.push_back(c);
    // Top-most first: the reverse of the draw order.
    auto above = [](const Canvas* a, const Canvas* b) {
        // An overlay with order 0 still comes before a camera canvas with order 10; order is
        // compared only within the same kind.
        if (a->isOverlay() != b->isOverlay()) return a->isOverlay();
        if (!a->isOverlay()) {
            if (a->sortingLayerValue() != b->sortingLayerValue())
                return a->sortingLayerValue() > b->sortingLayerValue();
            if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() > b->sortingOrder();
            if (a->sortDepth() != b->sortDepth()) return a->sortDepth() < b->sortDepth();
        } else if (a->sortingOrder() != b->sortingOrder()) {
            return a->sortingOrder() > b->sortingOrder();
        }
        // Ties go to the larger instance id, because std::sort leaves equal elements in no set
        // order.
        return a->GetInstanceID() > b->GetInstanceID();
    };
    std::sort(sorting.begin(), sorting.end(), above);
    std::vector<RaycastResult> hits;
    for (Canvas* c : sorting) {
        hits.clear();
        c->RaycastGraphics(screen, hits);
        // Each canvas's hits are appended back to front, so the last one it reported comes first.
        out.insert(out.end(), hits.rbegin(), hits.rend());
    }
}

void UISystem::PreUpdate() {
    // An index, with the size read again each turn, stays usable should a Refresh add a canvas; an
    // iterator could be invalidated.
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (canvases_[i]->isRootCanvas()) canvases_[i]->Refresh();
    if (EventSystem* es = currentEventSystem()) es->Process();
}

}  // namespace engine
