#pragma once
// A headless 720 x 1280 screen with one overlay canvas at the reference resolution (so canvas
// units are screen pixels, origin at the centre) and an event system; pointer helpers that go
// through the engine's input queue.

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

class UITest : public EngineTest {
  protected:
    void SetUp() override {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = MakeCanvas("Canvas", 0);
    }

    engine::Canvas* MakeCanvas(const std::string& name, int order) {
        engine::RectTransform* rt = engine::RectTransform::Create(name);
        auto* c = rt->gameObject()->AddComponent<engine::Canvas>();
        rt->gameObject()->AddComponent<engine::CanvasScaler>();
        c->SetSortingOrder(order);
        return c;
    }

    /// An image of `size` centred at canvas point `centre` (canvas centre = screen (360, 640)).
    engine::Image* MakeImage(const std::string& name, engine::Transform* parent, engine::Vector2 centre,
                             engine::Vector2 size) {
        engine::RectTransform* rt = engine::RectTransform::Create(name, parent);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        return rt->gameObject()->AddComponent<engine::Image>();
    }

    /// Screen pixel of a canvas point.
    static engine::Vector2 At(engine::Vector2 canvasPoint) {
        return {360.f + canvasPoint.x, 640.f + canvasPoint.y};
    }

    void Tap(engine::Vector2 screen, int finger = 0) {
        app.InjectTouch(finger, engine::TouchPhase::Began, screen);
        app.Tick();
        app.InjectTouch(finger, engine::TouchPhase::Ended, screen);
        app.Tick();
    }

    /// Press at `from`, move to `to` in `steps` frames, release there.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 5, bool release = true) {
        app.InjectTouch(0, engine::TouchPhase::Began, from);
        app.Tick();
        for (int i = 1; i <= steps; ++i) {
            app.InjectTouch(0, engine::TouchPhase::Moved,
                            engine::Vector2::Lerp(from, to, float(i) / float(steps)));
            app.Tick();
        }
        if (!release) return;
        app.InjectTouch(0, engine::TouchPhase::Ended, to);
        app.Tick();
    }

    engine::Canvas* canvas = nullptr;
};
