#pragma once
// A full-screen transparent image that blocks every touch while the stage runs a sequence the
// player must not interrupt. One per scene, found (never created); it starts hidden. A timed
// show ignores Hide() until its frames have run out.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class CanvasScaler;
class Image;
class RectTransform;
}  // namespace engine

class UIBlind : public engine::Behaviour, public engine::IPointerClickHandler {
  public:
    static inline engine::Event<> OnEnableEvent;
    static inline engine::Event<> OnDisableEvent;
    static inline engine::Event<> OnTouchEvent;

    static void Create();
    static void Show(float alpha);
    /// Shows for `frame` rendered frames, then hides.
    static void ShowWithTimer(float alpha, int frame);
    static void Hide();
    /// The blind is blocking touches now.
    static bool IsShown();

    engine::Weak<engine::CanvasScaler> canvasScaler;
    engine::Weak<engine::Image> image;
    engine::Vector2 resolution{};
    bool isTimer = false;

    void btnCallback() { OnTouchEvent.Invoke(); }
    void OnPointerClick(engine::PointerEventData&) override { btnCallback(); }

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    static UIBlind* find();
    void show(float alpha);
    void hide();
    void fit();
    engine::Routine timer(float alpha, int frames);
    engine::Coroutine m_timer;
};
