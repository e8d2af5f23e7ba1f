#pragma once
// Orthographic 2D camera. `orthographicSize` is half the view height in world units; the
// viewport `rect` is normalised (0..1, bottom-left origin) within the screen, which is how the
// game letterboxes its 9:16 playfield. Screen points are pixels from the bottom-left.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Behaviour {
public:
    /// The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();

    float orthographicSize = 5.f;
    Rect rect{0.f, 0.f, 1.f, 1.f};
    Color backgroundColor{0.09f, 0.10f, 0.16f, 1.f};
    /// Cameras draw in ascending depth.
    int depth = 0;
    /// Clears its viewport with backgroundColor before drawing.
    bool clearViewport = true;

    /// Viewport in screen pixels (bottom-left origin).
    Rect pixelRect() const;
    /// Width over height of the viewport.
    float aspect() const;
    /// Half the view width in world units.
    float orthographicWidth() const { return orthographicSize * aspect(); }

    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
