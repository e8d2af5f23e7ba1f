/*
 * Keeps a clamped value and mirrors it in the anchors of a fill and a handle rect. Changes to the
 * value funnel through set(), which clamps, stores, redraws and then notifies. Pointer input takes
 * the path OnPointerDown or OnDrag, updateDrag, SetNormalizedValue, so dragging obeys the same
 * limits as code.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::clampValue(float v) const {
    // Sorted because the range may run backwards, as with a minimum of 10 and a maximum of 0.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::set(float v, bool sendCallback) {
    v = clampValue(v);
    // Compared after clamping, so setting 3 on a 0..1 slider already at 1 raises nothing.
    if (value_ == v) return;
    value_ = v;
    updateVisuals();
    if (sendCallback) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.f;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(Mathf::Lerp(minValue_, maxValue_, v));
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    set(value_, true);
    // Needed even when the value stays: 5 in 0..10 sits at 0.5, but at 0.75 once the minimum is
    // -10.
    updateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    set(value_, true);
    updateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    set(value_, true);
    updateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    updateVisuals();
}

void Slider::SetFillRect(RectTransform* rt) {
    fillRect_ = rt;
    updateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
    handleRect_ = rt;
    updateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    set(value_, false);
    // set() returns early on an unchanged value, so the rects are brought up to date here.
    updateVisuals();
}

void Slider::updateVisuals() {
    float nv = normalizedValue();
    bool v = vertical();
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 amin{0.f, 0.f}, amax{1.f, 1.f};
        auto* image = fill->gameObject()->GetComponent<Image>();
        if (image && image->type == Image::Type::Filled) {
            // A Filled image keeps full anchors and shows the value by its fill amount alone.
            image->fillAmount = nv;
        } else if (reversed()) {
            (v ? amin.y : amin.x) = 1.f - nv;
        } else {
            (v ? amax.y : amax.x) = nv;
        }
        fill->SetAnchors(amin, amax);
    }
    // Both anchors meet at one point along the slider and span the whole parent across it.
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 amin{0.f, 0.f}, amax{1.f, 1.f};
        float at = reversed() ? 1.f - nv : nv;
        (v ? amin.y : amin.x) = at;
        (v ? amax.y : amax.x) = at;
        handle->SetAnchors(amin, amax);
    }
}

// Anchors are fractions of the parent, so the pointer has to be measured in the parent's rect as
// well.
RectTransform* Slider::clickRect() const {
    if (RectTransform* h = handleRect_.get())
        if (auto* p = ComponentCast<RectTransform>(h->parent())) return p;
    if (RectTransform* f = fillRect_.get())
        if (auto* p = ComponentCast<RectTransform>(f->parent())) return p;
    return nullptr;
}

bool Slider::mayDrag() const {
    return isActiveAndEnabled() && IsInteractable();
}

void Slider::updateDrag(const PointerEventData& e) {
    RectTransform* area = clickRect();
    if (!area) return;
    Vector2 local;
    if (!area->ScreenPointToLocalPoint(e.position, local)) return;
    Rect r = area->rect();
    // With r.x = -100, a width of 200 and local.x = 50, along is 150 and t is 0.75, or 0.25 when
    // reversed.
    float along = vertical() ? local.y - r.y - offset_.y : local.x - r.x - offset_.x;
    float size = vertical() ? r.height : r.width;
    if (size <= 0.f) return;
    float t = Mathf::Clamp01(along / size);
    SetNormalizedValue(reversed() ? 1.f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!mayDrag()) return;
    Selectable::OnPointerDown(e);
    // Drops the grab offset of an earlier press, which would shift this one.
    offset_ = {};
    RectTransform* handle = handleRect_.get();
    Vector2 inHandle;
    if (handle && handle->ContainsScreenPoint(e.position) &&
        handle->ScreenPointToLocalPoint(e.position, inHandle))
        offset_ = inHandle;  // grabbing the handle: it moves with the pointer, no jump
    else
        updateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (mayDrag()) updateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

}  // namespace engine
