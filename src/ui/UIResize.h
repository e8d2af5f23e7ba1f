#pragma once
// Fits one UI element to screens whose shape differs from the 720 x 1280 reference: whenever the
// size of the canvas "UpCanvas" (times the safe-area scale) changes, the element's size, scale
// and anchored position follow the canvas's stretch over its scaler's reference resolution, each
// only when its flag is set; the half-fill flags widen or heighten the element by half of the
// canvas space beyond the default resolution.
//
// Stretch k = canvas size / reference resolution, per axis. Size: the start size times k. Scale:
// the start scale times the smaller of k.x and k.y (a picture keeps its shape). Position: the
// start position times k on that axis. Half fill: plus half of (canvas - default resolution)
// where the canvas is larger. Without the canvas (logged once) the element keeps its layout.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

namespace engine {
class CanvasScaler;
class RectTransform;
}  // namespace engine

class UIResize : public engine::Behaviour {
  public:
    static constexpr const char* kCanvasName = "UpCanvas";

    /// The layout the element was authored for, canvas units.
    engine::Vector2 DefultResolution{720.f, 1280.f};
    /// DefultResolution.y / DefultResolution.x, recorded at start.
    float DefultValue = 0.f;
    bool isScale = false;
    bool isSize = false;
    bool isPositionX = false;
    bool isPositionY = false;
    bool isHalfFillX = false;
    bool isHalfFillY = false;
    /// The share of the screen left to the app by notches and bars (1 on the desktop).
    float safeAreaScale = 1.f;

    /// The element's size at start.
    engine::Vector2 DefultSize() const { return m_defultSize; }
    /// The canvas size last applied (zero before the first).
    engine::Vector2 cSize() const { return m_cSize; }
    /// Applies the canvas's current size now when it changed (also run every frame).
    void Refresh();

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    void apply(engine::Vector2 canvas);

    engine::Weak<engine::RectTransform> canvasRtr, rTr;
    engine::Weak<engine::CanvasScaler> cScaler;
    engine::Vector2 m_cSize{0.f, 0.f};
    engine::Vector2 m_defultSize{0.f, 0.f};
    engine::Vector2 m_startPosition{0.f, 0.f};
    engine::Vector3 m_startScale{1.f, 1.f, 1.f};
    bool m_started = false;
};
