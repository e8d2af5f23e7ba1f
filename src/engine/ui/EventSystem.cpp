/*
 * Keeps one record per finger or mouse and, each frame, compares what lies under it with the
 * stored state to send hover, press, drag, scroll and selection events. Process is the entry: it
 * ages the records, runs either the touch or the mouse path, then updates the selected object.
 * Both paths store the position, raycast, and handle presses before drags, since each step reads
 * what the one before stored. Selected and hovered objects are held weakly, so a destroyed one
 * reads as null.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
/// The nearest object that is `a` or one of its parents and also `b` or one of its parents.
GameObject* commonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    // Walking up from `a` in the outer loop makes the first match the nearest one. Siblings under
    // a panel give the panel; a parent and its child give the parent.
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb) return ta->gameObject();
    return nullptr;
}
}  // namespace

EventSystem* EventSystem::current() {
    UISystem* ui = UISystem::Find();
    return ui ? ui->currentEventSystem() : nullptr;
}

void EventSystem::OnEnable() {
    UISystem::Get().AddEventSystem(this);
}

void EventSystem::OnDisable() {
    // Exit and deselect events go out before the system is removed, so handlers still run while it
    // is registered.
    clearPointers();
    SetSelectedGameObject(nullptr);
    if (UISystem* ui = UISystem::Find()) ui->RemoveEventSystem(this);
}

void EventSystem::clearPointers() {
    for (auto& [id, p] : pointers_) handleEnterExit(p.data, nullptr);
    pointers_.clear();
}

// ---- queries -----------------------------------------------------------------------------

int EventSystem::primaryPointerId() {
    return Input::touchCount() > 0 ? Input::GetTouch(0).fingerId : kMousePointerId;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    return GetPointerOverGameObject(pointerId) != nullptr;
}

GameObject* EventSystem::GetPointerOverGameObject(int pointerId) const {
    // A lifted finger's record stays until the next Process, so the lookup still answers during
    // the frame of the lift.
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.over.get();
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) const {
    if (UISystem* ui = UISystem::Find())
        ui->RaycastAll(screen, out);
    else
        out.clear();
}

GameObject* EventSystem::RaycastFirst(Vector2 screen) const {
    std::vector<RaycastResult> hits;
    RaycastAll(screen, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// ---- selection ---------------------------------------------------------------------------

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selecting_) {
        Log::Warning("EventSystem - selection of '{0}' ignored: a selection change is in progress",
                     go ? go->name() : std::string("none"));
        return;
    }
    if (go == selected_.get()) return;
    // Held across both callbacks: a handler that tries to change the selection from inside one is
    // turned away above instead of nesting a second change.
    selecting_ = true;
    ExecuteEvents::Execute<IDeselectHandler>(selected_.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
    // Switched between the two calls, so OnDeselect still sees the old object as selected and
    // OnSelect already sees the new one.
    selected_ = go;
    ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

void EventSystem::deselectIfSelectionChanged(GameObject* over) {
    // The handler is searched up the parents, so pressing a label inside the selected object keeps
    // the selection. Pressing where no handler exists gives null and clears it.
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    if (handler != selected_.get()) SetSelectedGameObject(nullptr);
}

// ---- frame -------------------------------------------------------------------------------

void EventSystem::Process() {
    // Fingers lifted last frame are forgotten now; everyone else must show up again.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (it->second.releasedLastFrame) {
            it = pointers_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
    if (Input::touchCount() > 0) {
        processTouches();
        // The mouse record survives while fingers are down, but its target is cleared so queries
        // do not report a stale hit.
        if (auto m = pointers_.find(kMousePointerId); m != pointers_.end()) m->second.over = nullptr;
    } else {
        processMouse();
    }
    // Fingers that vanished without an end (input reset) leave quietly.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // The mouse is exempt because it is not processed, and so not marked seen, while touches
        // are down.
        if (!it->second.seen && it->first != kMousePointerId) {
            handleEnterExit(it->second.data, nullptr);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the pointers, so an object selected by a press in this frame is already updated
    // here.
    if (GameObject* sel = selected_.get())
        ExecuteEvents::Execute<IUpdateSelectedHandler>(
            sel, [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
}

void EventSystem::raycast(Pointer& p) {
    RaycastAll(p.data.position, hits_);
    p.data.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    p.over = p.data.pointerCurrentRaycast.gameObject;
}

void EventSystem::processTouches() {
    for (const Touch& t : Input::touches()) {
        bool began = t.phase == TouchPhase::Began;
        bool ended = t.phase == TouchPhase::Ended;
        bool canceled = t.phase == TouchPhase::Canceled;
        auto it = pointers_.find(t.fingerId);
        if (began && it != pointers_.end()) {  // a lost end: start afresh
            handleEnterExit(it->second.data, nullptr);
            pointers_.erase(it);
            it = pointers_.end();
        }
        if (it == pointers_.end()) {
            it = pointers_.emplace(t.fingerId, Pointer{}).first;
            it->second.data.pointerId = t.fingerId;
            // Seeding the position gives a finger first met in a later phase than Began a zero
            // delta rather than a jump from the origin.
            it->second.data.position = t.position;
        }
        Pointer& p = it->second;
        p.seen = true;
        p.data.delta = began ? Vector2{} : t.position - p.data.position;
        p.data.position = t.position;
        p.data.scrollDelta = {};
        // A resting finger leaves the last position alone, so it cannot override another finger
        // that moved.
        if (began || !(p.data.delta == Vector2{}) || ended || canceled) lastPosition_ = t.position;
        raycast(p);
        // Needs the fresh raycast, because press and release targets are read from
        // pointerCurrentRaycast.
        processPress(p, began, ended || canceled, canceled, true);
        if (ended || canceled) {
            // Erased at the start of the next Process rather than here, which keeps the record
            // readable for the rest of this frame.
            p.releasedLastFrame = true;
        } else {
            handleEnterExit(p.data, p.data.currentOverGameObject());
            processDrag(p.data);
        }
    }
}

void EventSystem::processMouse() {
    auto [it, fresh] = pointers_.try_emplace(kMousePointerId);
    Pointer& p = it->second;
    p.seen = true;
    Vector2 pos = Input::mousePosition();
    p.data.pointerId = kMousePointerId;
    // The first mouse frame has no earlier position to compare with, so it counts as no movement.
    p.data.delta = mouseSeen_ ? pos - p.data.position : Vector2{};
    p.data.position = pos;
    p.data.scrollDelta = Input::mouseScrollDelta();
    mouseSeen_ = true;
    bool pressed = Input::GetMouseButtonDown(0), released = Input::GetMouseButtonUp(0);
    if (fresh || pressed || released || !(p.data.delta == Vector2{})) lastPosition_ = pos;
    raycast(p);
    processPress(p, pressed, released, false, false);
    handleEnterExit(p.data, p.data.currentOverGameObject());
    if (Input::GetMouseButton(0)) processDrag(p.data);
    if (!(p.data.scrollDelta == Vector2{}))
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(p.data.currentOverGameObject(),
                                                        [&](IScrollHandler& h) { h.OnScroll(p.data); });
}

void EventSystem::processPress(Pointer& p, bool pressed, bool released, bool canceled, bool touch) {
    PointerEventData& d = p.data;
    GameObject* over = d.currentOverGameObject();
    // Press comes before release because a mouse button can go down and up within one frame; both
    // blocks then run in order.
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = {};
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        // Must precede the down event: a handler that selects itself on the press would otherwise
        // be deselected again at once.
        deselectIfSelectionChanged(over);
        // A finger does not hover before it lands, so enter is sent ahead of down. The mouse gets
        // its hover update after this method.
        if (touch) handleEnterExit(d, over);
        GameObject* pressedGo = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // With no down handler, the click handler is remembered instead, so the release has
        // something to match.
        if (!pressedGo) pressedGo = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        d.pointerPress = pressedGo;
        d.rawPointerPress = over;
        d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
        if (GameObject* drag = d.pointerDrag.get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
    if (released) {
        GameObject* pressedGo = d.pointerPress.get();
        ExecuteEvents::Execute<IPointerUpHandler>(pressedGo, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // Both ends resolve to a handler before they are compared: pressing a button's label and
        // releasing on its background still clicks the button.
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        if (!canceled && pressedGo && pressedGo == clickHandler && d.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(
                pressedGo, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        } else if (!canceled && d.pointerDrag.get() && d.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
        }
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        // `dragging` and `pointerDrag` are reset only afterwards, so OnDrop and OnEndDrag can both
        // still read them.
        if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.dragging = false;
        d.pointerDrag = nullptr;
        if (touch) handleEnterExit(d, nullptr);
    }
}

void EventSystem::processDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.get();
    if (!drag || d.delta == Vector2{}) return;
    if (!d.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 7) gives 85
        // and waits; (6, 8) gives 100 and starts the drag.
        if (d.useDragThreshold && (d.pressPosition - d.position).sqrMagnitude() < threshold * threshold)
            return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // When the drag belongs to another object, as when a button sits in a scroll view, the pressed
    // one gets its up now and loses the click.
    if (GameObject* pressedGo = d.pointerPress.get(); pressedGo != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressedGo, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::handleEnterExit(PointerEventData& d, GameObject* newEnter) {
    GameObject* oldEnter = d.pointerEnter.get();
    // Exits go to the recorded list rather than up from the old object, so parents still get
    // theirs when that object was destroyed.
    if (!newEnter || !oldEnter) {
        for (auto& w : d.hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(w.get(),
                                                        [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        d.hovered.clear();
        if (!newEnter) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (oldEnter == newEnter) return;
    // The shared ancestor and everything above it get neither event: moving between two children
    // of a panel exits one and enters the other.
    GameObject* root = commonRoot(oldEnter, newEnter);
    if (oldEnter) {
        for (Transform* t = oldEnter->transform(); t; t = t->parent()) {
            if (root && root->transform() == t) break;
            GameObject* g = t->gameObject();
            ExecuteEvents::Execute<IPointerExitHandler>(g,
                                                        [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
            // Also drops entries whose object has been destroyed.
            std::erase_if(d.hovered, [g](const Weak<GameObject>& w) { return w.get() == g || !w.get(); });
        }
    }
    d.pointerEnter = newEnter;
    // Without an old object the root is null, so the walk enters every ancestor up to the top.
    for (Transform* t = newEnter->transform(); t; t = t->parent()) {
        GameObject* g = t->gameObject();
        if (g == root) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(g,
                                                     [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
        d.hovered.emplace_back(g);
    }
}

}  // namespace engine
