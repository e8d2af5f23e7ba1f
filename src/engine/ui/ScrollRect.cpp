/*
 * Scrolls a content rectangle inside a viewport by changing its anchored position. View and
 * content bounds are both held in the viewport's local space, and updateBounds must refresh them
 * before calculateOffset or the normalized positions are worked out. Drag and wheel events move
 * the content directly; LateUpdate then springs it back or lets it coast, measures the drag's
 * velocity and reports changes. That velocity is what carries the content on after the drag ends.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
float& at(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float at(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

/// Critically damped spring towards `target` (the usual game-engine SmoothDamp).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x), the decay of the spring over this step.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step passed the target from either side; the value then stops there with zero
    // velocity.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = dt > 0.f ? (out - target) / dt : 0.f;
    }
    return out;
}

/// How far an over-stretch of `overStretching` actually moves: less and less as it grows.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    // For a view of 100, a pull of 100 moves about 35 and a pull of 1000 about 85; the result
    // stays below viewSize.
    return (1.f - 1.f / (std::fabs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
           Mathf::Sign(overStretching);
}

bool sameBounds(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1) {
    return a0 == b0 && a1 == b1;
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return ComponentCast<RectTransform>(transform());
}

void ScrollRect::updateBounds() {
    RectTransform* vp = viewport();
    RectTransform* c = content_.get();
    if (!vp) return;
    Rect vr = vp->rect();
    viewBounds_ = {{vr.xMin(), vr.yMin()}, {vr.xMax(), vr.yMax()}};
    if (!c) {
        contentBounds_ = {};
        return;
    }
    Vector3 corners[4];
    // The corners go through world space into the viewport's space, so scaled or rotated content
    // gets its enclosing box.
    c->GetWorldCorners(corners);
    Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (const Vector3& w : corners) {
        Vector3 l = vp->InverseTransformPoint(w);
        mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
        mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
    }
    // Content smaller than the view behaves as view-sized, placed by its pivot.
    Vector2 size = mx - mn, centre = (mn + mx) * 0.5f;
    Vector2 viewSize = viewBounds_.size();
    Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = at(viewSize, axis) - at(size, axis);
        // With a view of 0 to 100 and content from 40 to 100 whose pivot is 1, the excess is 40
        // and the centre drops from 70 to 50. The bounds become 0 to 100: the padding goes below
        // and the top edge stays.
        if (excess > 0.f) {
            at(centre, axis) -= excess * (at(pivot, axis) - 0.5f);
            at(size, axis) = at(viewSize, axis);
        }
    }
    contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns the correction that closes the gap left once the content has moved by delta. With the
// view at 0 to 100 and the content at 0 to 300, a delta of 20 puts the left edge at 20, so the
// result is -20. updateBounds makes the content at least view-sized, so gaps on both sides do not
// occur together; the 0.001 absorbs rounding.
Vector2 ScrollRect::calculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = contentBounds_.min + delta, mx = contentBounds_.max + delta;
    if (horizontal) {
        float minOffset = viewBounds_.min.x - mn.x, maxOffset = viewBounds_.max.x - mx.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float minOffset = viewBounds_.min.y - mn.y, maxOffset = viewBounds_.max.y - mx.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p == cur) return;
    c->SetAnchoredPosition(p);
    // The bounds must follow the move, since calculateOffset adds its delta to them.
    updateBounds();
}

bool ScrollRect::localCursor(const PointerEventData& e, Vector2& out) const {
    RectTransform* vp = viewport();
    return vp && vp->ScreenPointToLocalPoint(e.position, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_.get()) return;
    updateBounds();
    if (!localCursor(e, pointerStartLocal_)) return;
    // Together with pointerStartLocal_ this is the fixed origin of the drag. OnDrag works from it
    // instead of adding up steps, so resistance at the edge does not accumulate.
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content_.get()) return;
    Vector2 cursor;
    if (!localCursor(e, cursor)) return;
    updateBounds();
    Vector2 position = contentStartPosition_ + (cursor - pointerStartLocal_);
    Vector2 offset = calculateOffset(position - content_->anchoredPosition());
    position += offset;
    // The offset has just put the content at the edge; this gives back a damped part of the pull.
    // Pulled 100 too far right in a view of 100, offset.x is -100 and the content ends about 35
    // past the edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0.f) position.x -= rubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0.f) position.y -= rubberDelta(offset.y, viewBounds_.size().y);
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_.get()) return;
    updateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1.f;  // wheel up shows what is above
    if (vertical && !horizontal) {
        // With one scroll axis the stronger wheel direction drives it, so a sideways wheel also
        // scrolls a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.f;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
    // The wheel stops at the edge even when the movement is Elastic.
    if (movementType != MovementType::Unrestricted)
        position += calculateOffset(position - content_->anchoredPosition());
    setContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    updateBounds();
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = calculateOffset({});
    if (!dragging_ && dt > 0.f && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = at(velocity_, axis);
            if (movementType == MovementType::Elastic && at(offset, axis) != 0.f) {
                float p = at(position, axis);
                at(position, axis) = smoothDamp(p, p + at(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1.f) v = 0.f;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of the frame length: with a
                // rate of 0.1, a speed of 500 falls to 50 after one second in any number of
                // frames. Below 1 unit per second it stops.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1.f) v = 0.f;
                at(position, axis) += v * dt;
            } else {
                v = 0.f;
            }
        }
        if (movementType == MovementType::Clamped)
            position += calculateOffset(position - c->anchoredPosition());
        setContentAnchoredPosition(position);
    }
    // Must run before prevPosition_ is updated below. The blend smooths jerky input: at 60 frames
    // per second each frame moves the velocity a sixth of the way to the fresh value. Holding
    // still pulls it towards zero, so a release after a pause hardly coasts.
    if (dragging_ && inertia && dt > 0.f) {
        Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10.f);
    }
    Vector2 pos = c->anchoredPosition();
    // Comparing with the last frame also catches resizing and moves made by other code. The first
    // pass only records the state, and the state is stored before the event, so a handler that
    // moves the content causes another event next frame.
    if (!havePrev_ ||
        !sameBounds(viewBounds_.min, viewBounds_.max, prevViewBounds_.min, prevViewBounds_.max) ||
        !sameBounds(contentBounds_.min, contentBounds_.max, prevContentBounds_.min, prevContentBounds_.max) ||
        !(pos == prevPosition_)) {
        bool first = !havePrev_;
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        prevPosition_ = pos;
        havePrev_ = true;
        if (!first) onValueChanged.Invoke(normalizedPosition());
    }
}

float ScrollRect::normalizedOnAxis(int axis) {
    updateBounds();
    float contentSize = at(contentBounds_.size(), axis), viewSize = at(viewBounds_.size(), axis);
    float viewMin = at(viewBounds_.min, axis), contentMin = at(contentBounds_.min, axis);
    // Content that fits has no range to divide by, so the answer is just 0 or 1. Otherwise, a view
    // of 0 to 100 over content from -50 to 250 gives 50 / 200 = 0.25.
    if (contentSize <= viewSize) return viewMin > contentMin ? 1.f : 0.f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

float ScrollRect::horizontalNormalizedPosition() {
    return normalizedOnAxis(0);
}
float ScrollRect::verticalNormalizedPosition() {
    return normalizedOnAxis(1);
}
Vector2 ScrollRect::normalizedPosition() {
    return {normalizedOnAxis(0), normalizedOnAxis(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    setNormalized(p.x, 0);
    setNormalized(p.y, 1);
}

// Reverses normalizedOnAxis: with a view of 0 to 100, content 300 long and a value of 0.25, 200 is
// hidden and the content's minimum must be at -50. The value is not clamped, and the horizontal
// and vertical switches are not consulted. onValueChanged follows from the next LateUpdate.
void ScrollRect::setNormalized(float value, int axis) {
    RectTransform* c = content_.get();
    if (!c) return;
    updateBounds();
    float hidden = at(contentBounds_.size(), axis) - at(viewBounds_.size(), axis);
    float contentMinWanted = at(viewBounds_.min, axis) - value * hidden;
    Vector2 pos = c->anchoredPosition();
    float target = at(pos, axis) + contentMinWanted - at(contentBounds_.min, axis);
    if (std::fabs(at(pos, axis) - target) > 0.01f) {
        at(pos, axis) = target;
        c->SetAnchoredPosition(pos);
        // Without this, leftover velocity would carry the content away from the position just set.
        at(velocity_, axis) = 0.f;
        updateBounds();
    }
}

}  // namespace engine
