/*
 * Re-lays out one element whenever its canvas changes size. Start records the authored layout and
 * finds the canvas; Refresh, run each LateUpdate, filters out unchanged sizes and passes new ones
 * to apply.
 */
#include "ui/UIResize.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

using engine::Vector2;

void UIResize::Start() {
    rTr = dynamic_cast<engine::RectTransform*>(transform());
    engine::RectTransform* own = rTr.get();
    if (!own) {
        engine::Log::Error("UIResize - '{0}' has no rect transform", gameObject()->name());
        return;
    }
    // These start values are the fixed base for apply. Working from the current layout instead
    // would compound the stretch with each change.
    m_defultSize = own->rect().size();
    m_startPosition = own->anchoredPosition();
    m_startScale = own->localScale();
    DefultValue = DefultResolution.x != 0.f ? DefultResolution.y / DefultResolution.x : 0.f;
    if (engine::GameObject* canvas = engine::GameObject::Find(kCanvasName)) {
        canvasRtr = dynamic_cast<engine::RectTransform*>(canvas->transform());
        cScaler = canvas->GetComponent<engine::CanvasScaler>();
    }
    if (!canvasRtr.get() || !cScaler.get())
        engine::Log::Error("UIResize - no canvas '{0}' with a scaler; '{1}' keeps its layout", kCanvasName,
                           gameObject()->name());
    // Must be set before the call below, since Refresh returns at once until then.
    m_started = true;
    Refresh();
}

void UIResize::LateUpdate() {
    Refresh();
}

void UIResize::Refresh() {
    engine::RectTransform* canvas = canvasRtr.get();
    if (!m_started || !canvas || !cScaler.get()) return;
    Vector2 size = canvas->rect().size() * safeAreaScale;
    if (size.x <= 0.f || size.y <= 0.f || size == m_cSize) return;
    m_cSize = size;
    apply(size);
}

void UIResize::apply(Vector2 canvas) {
    engine::RectTransform* own = rTr.get();
    Vector2 reference = cScaler->referenceResolution;
    if (!own || reference.x <= 0.f || reference.y <= 0.f) return;
    // A 720 x 1600 canvas over a 720 x 1280 reference gives k = (1, 1.25): isSize makes the
    // element a quarter taller, while isScale uses 1 and leaves it alone.
    Vector2 k{canvas.x / reference.x, canvas.y / reference.y};
    Vector2 size = m_defultSize;
    if (isSize) size = {size.x * k.x, size.y * k.y};
    // A 900-wide canvas against 720 adds (900 - 720) / 2 = 90; a narrower one adds nothing.
    if (isHalfFillX) size.x += std::max(0.f, canvas.x - DefultResolution.x) * 0.5f;
    if (isHalfFillY) size.y += std::max(0.f, canvas.y - DefultResolution.y) * 0.5f;
    if (isSize || isHalfFillX || isHalfFillY) {
        own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
        own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
    }
    if (isScale) {
        float s = std::min(k.x, k.y);
        own->SetLocalScale({m_startScale.x * s, m_startScale.y * s, m_startScale.z});
    }
    // Starts from the current position so an axis without its flag keeps whatever it has now.
    Vector2 at = own->anchoredPosition();
    if (isPositionX) at.x = m_startPosition.x * k.x;
    if (isPositionY) at.y = m_startPosition.y * k.y;
    if (isPositionX || isPositionY) own->SetAnchoredPosition(at);
}
