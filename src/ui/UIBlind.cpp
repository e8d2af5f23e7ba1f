/*
 * Controls a black overlay image that covers the canvas. The static calls locate the one instance
 * through find and pass on to show and hide, which raise an event when the image really switches
 * on or off. A timed show sets isTimer, which makes hide do nothing until the frames have run out.
 */
#include "ui/UIBlind.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {
engine::Weak<UIBlind> g_instance;
}

UIBlind* UIBlind::find() {
    // The cached reference is weak, so a destroyed blind reads as null and leads to a new search.
    if (UIBlind* b = g_instance.get()) return b;
    UIBlind* found = engine::FindObjectOfType<UIBlind>(true);
    g_instance = found;
    return found;
}

void UIBlind::Awake() {
    // References that are already assigned are kept; the scaler is sought among the parents before
    // the whole scene.
    if (!image) image = GetComponent<engine::Image>();
    if (!canvasScaler) canvasScaler = GetComponentInParent<engine::CanvasScaler>();
    if (!canvasScaler) canvasScaler = engine::FindObjectOfType<engine::CanvasScaler>();
}

void UIBlind::OnDisable() {
    if (g_instance.get() == this) g_instance.reset();
}

void UIBlind::Create() {
    if (g_instance) return;
    // Switches the image off directly, so OnDisableEvent is not raised for this initial state.
    if (UIBlind* b = find())
        if (engine::Image* img = b->image.get()) img->SetEnabled(false);
}

void UIBlind::fit() {
    engine::CanvasScaler* scaler = canvasScaler.get();
    engine::Vector2 size = scaler ? scaler->referenceResolution : engine::Vector2{720.f, 1280.f};
    resolution = size;
    transform()->SetLocalScale({1, 1, 1});
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) {
        rt->SetAnchoredPosition({0, 0});
        rt->SetSizeDelta(size);
    }
}

void UIBlind::show(float alpha) {
    fit();
    engine::Image* img = image.get();
    if (!img) return;
    img->color = engine::Color(0.f, 0.f, 0.f, alpha);
    // A blind that is already on just takes the new alpha, without a second event.
    if (img->enabled()) return;
    img->SetEnabled(true);
    OnEnableEvent.Invoke();
}

void UIBlind::hide() {
    engine::Image* img = image.get();
    if (!img || !img->enabled() || isTimer) return;
    img->SetEnabled(false);
    OnDisableEvent.Invoke();
}

void UIBlind::Show(float alpha) {
    if (UIBlind* b = find()) b->show(alpha);
}

void UIBlind::Hide() {
    if (UIBlind* b = find()) b->hide();
}

void UIBlind::ShowWithTimer(float alpha, int frame) {
    UIBlind* b = find();
    if (!b || !b->gameObject()->activeInHierarchy()) return;
    // Restarts the time: a new call replaces the running one. The stopped coroutine never reaches
    // its own reset, so isTimer is cleared here.
    b->StopCoroutine(b->m_timer);
    b->isTimer = false;
    b->m_timer = b->StartCoroutine(b->timer(alpha, frame));
}

engine::Routine UIBlind::timer(float alpha, int frames) {
    show(alpha);
    isTimer = true;
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    // Must come before hide, which returns early while the flag is set.
    isTimer = false;
    hide();
    m_timer = {};
}

bool UIBlind::IsShown() {
    UIBlind* b = find();
    engine::Image* img = b ? b->image.get() : nullptr;
    return img && img->enabled() && b->gameObject()->activeInHierarchy();
}

void UIBlind::Update() {
    engine::Image* img = image.get();
    engine::CanvasScaler* scaler = canvasScaler.get();
    if (!img || !img->enabled() || !scaler) return;
    // Refits when the reference resolution has moved by 0.00001 units or more, since the limit is
    // compared with a squared length.
    if ((scaler->referenceResolution - resolution).sqrMagnitude() >= 1e-10f) fit();
}
