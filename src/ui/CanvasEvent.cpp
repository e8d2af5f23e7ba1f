/*
 * Polls the scaler's reference resolution on unscaled time, so a paused game is still watched, and
 * raises an event on a change. Awake fills unset references and records the starting value, so the
 * first check reports no false change.
 */
#include "ui/CanvasEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "stage/data/StageData.h"

void CanvasEvent::Awake() {
    if (!CanvasRect) CanvasRect = dynamic_cast<engine::RectTransform*>(transform());
    if (!scaler) scaler = GetComponent<engine::CanvasScaler>();
    if (engine::CanvasScaler* s = scaler.get()) Resolution = s->referenceResolution;
}

engine::RectTransform* CanvasEvent::canvasRect() const {
    return CanvasRect.get();
}

engine::RectTransform* CanvasEvent::referenceRect() const {
    return ReferenceRect ? ReferenceRect.get() : CanvasRect.get();
}

void CanvasEvent::Update() {
    m_elapsed += engine::Time::unscaledDeltaTime();
    if (m_elapsed < StageData::Frame) return;
    m_elapsed = 0.f;
    Check();
}

void CanvasEvent::Check() {
    engine::CanvasScaler* s = scaler.get();
    if (!s || s->referenceResolution == Resolution) return;
    engine::Vector2 old = Resolution;
    // Stored before the event, so a handler that calls Check again finds no difference and cannot
    // loop.
    Resolution = s->referenceResolution;
    OnResolutionChange.Invoke(old, Resolution);
}
