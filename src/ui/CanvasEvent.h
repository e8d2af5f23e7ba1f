#pragma once
// Watches its canvas's reference resolution (the scaler's) and tells the lists on the canvas when
// it changes. One per canvas; it checks every StageData::Frame seconds of real time.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

namespace engine {
class CanvasScaler;
class RectTransform;
}  // namespace engine

class CanvasEvent : public engine::Behaviour {
  public:
    /// The canvas's own rectangle (the object's RectTransform when left null).
    engine::Weak<engine::RectTransform> CanvasRect;
    /// The rectangle lists measure their band against (CanvasRect when left null).
    engine::Weak<engine::RectTransform> ReferenceRect;
    /// The scaler watched (the object's own when left null).
    engine::Weak<engine::CanvasScaler> scaler;
    /// The last reference resolution seen.
    engine::Vector2 Resolution{};
    /// (old, new) reference resolution.
    engine::Event<engine::Vector2, engine::Vector2> OnResolutionChange;

    engine::RectTransform* canvasRect() const;
    engine::RectTransform* referenceRect() const;
    /// Compares the scaler's reference resolution with the last one now; raises the event when it
    /// differs.
    void Check();

  protected:
    void Awake() override;
    void Update() override;

  private:
    float m_elapsed = 0.f;
};
