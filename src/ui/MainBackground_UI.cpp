/*
 * Drifts two layers of building panels to the left, each layer a pair of panels that take turns.
 * Start() places the panels, works out the canvas factor and sets the moving flags; until then
 * Update() runs only the base class's part. After that, each Update() takes a Layer copy per pair,
 * lets step() move the panels and stores the flags back.
 */
#include "ui/MainBackground_UI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/DeviceTools.h"

namespace {
void setX(engine::RectTransform* rt, float x) {
    if (rt) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}
float xOf(const engine::RectTransform* rt) {
    return rt ? rt->anchoredPosition().x : 0.f;
}
void tint(const engine::Weak<engine::Image>& image, engine::Color c) {
    if (engine::Image* i = image.get()) i->color = c;
}
}  // namespace

// Gathers one pair as plain pointers and a copy of its flags. Changes to the flags are lost unless
// the caller stores them back, as Update() does.
MainBackground_UI::Layer MainBackground_UI::layer(bool front) const {
    Layer l;
    l.rects = front ? std::array{m_frontBuildingRect.get(), m_frontBuildingCloneRect.get()}
                    : std::array{m_backBuildingRect.get(), m_backBuildingCloneRect.get()};
    l.moving = front ? m_frontMoving : m_backMoving;
    return l;
}

bool MainBackground_UI::isMoving(bool front, bool clone) const {
    return (front ? m_frontMoving : m_backMoving)[clone ? 1 : 0];
}

float MainBackground_UI::panelX(bool front, bool clone) const {
    return xOf(layer(front).rects[clone ? 1 : 0]);
}

void MainBackground_UI::Start() {
    setX(m_frontBuildingRect.get(), PIVOT_START_FRONT);
    setX(m_frontBuildingCloneRect.get(), PIVOT_START_FRONT + m_buildingRangeValue);
    setX(m_backBuildingRect.get(), PIVOT_START_BACK);
    setX(m_backBuildingCloneRect.get(), PIVOT_START_BACK + m_buildingRangeValue);
    // World units to canvas units (1 without a scaler).
    m_canvasFactor = 1.f;
    if (engine::Canvas* canvas = GetComponentInParent<engine::Canvas>())
        if (engine::Canvas* root = canvas->rootCanvas(); root && root->GetComponent<engine::CanvasScaler>()) {
            // A root scale of 0.5 gives a factor of 2; a scale of zero or less leaves the factor
            // at 1, which avoids dividing by zero.
            float scale = root->transform()->lossyScale().x;
            if (scale > 0.f) m_canvasFactor = 1.f / scale;
        }
    if (DeviceTools::IsGameServicesPlatform()) VALUE_MOVEABLE = 1.f;
    m_frontMoving = {true, false};
    m_backMoving = {true, false};
    m_started = true;
}

// Moves the panels of one layer that are flagged as moving; with either panel missing, the layer
// stands still. The start test uses the panel's world x relative to the camera, turned into canvas
// units: with a range of 1372 and VALUE_MOVEABLE 0.5 the partner starts at -(1372 - 686) = -686,
// with 1 at 0.
void MainBackground_UI::step(Layer& l, float speed, float dt) {
    engine::Camera* cam = engine::Camera::main();
    const float cameraTerm = cam ? -cam->transform()->position().x : 0.f;
    const float range = m_buildingRangeValue;
    for (int i = 0; i < 2; ++i) {
        engine::RectTransform* p = l.rects[static_cast<size_t>(i)];
        engine::RectTransform* q = l.rects[static_cast<size_t>(1 - i)];
        if (!p || !q || !l.moving[static_cast<size_t>(i)]) continue;
        setX(p, xOf(p) - speed * dt);
        if (xOf(p) <= -range) {
            // This is only a parking place: the start branch sets x again before the panel next
            // moves.
            setX(p, xOf(q) + range);
            l.moving[static_cast<size_t>(i)] = false;
        } else if (m_canvasFactor * (p->position().x + cameraTerm) <= -(range - range * VALUE_MOVEABLE) &&
                   !l.moving[static_cast<size_t>(1 - i)]) {
            // The partner is placed from this panel's current x, not from its parked one, so it
            // joins exactly one range to the right.
            setX(q, xOf(p) + range);
            l.moving[static_cast<size_t>(1 - i)] = true;
        }
    }
}

void MainBackground_UI::Update() {
    BackgroundTimeOfDay::Update();
    if (!m_started) return;
    const float dt = engine::Time::deltaTime();
    Layer front = layer(true), back = layer(false);
    step(front, SPEED_FRONT, dt);
    step(back, SPEED_BACK, dt);
    m_frontMoving = front.moving;
    m_backMoving = back.moving;
}

void MainBackground_UI::ApplyColors(int period) {
    const auto p = static_cast<size_t>(period);
    tint(m_backgroundImage, COLOR_BACKGROUND[p]);
    tint(m_backBuildingImage, backColor(period));
    tint(m_backBuildingCloneImage, backColor(period));
    tint(m_frontBuildingImage, COLOR_BUILDING[p]);
    tint(m_frontBuildingCloneImage, COLOR_BUILDING[p]);
}
