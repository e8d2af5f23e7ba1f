#pragma once
// Orthographic 2D camera. `orthographicSize` is half the view height in world units; the
// viewport `rect` is normalised (0..1, bottom-left origin) within the screen, which is how the
// game letterboxes its 9:16 playfield. Screen points are pixels from the bottom-left.
//
// The camera looks along +z from its transform's position; its rotation about z turns the view.
// The screen is the backend's drawable size, except while the render system draws a target
// (a screenshot of another size), when it is that target.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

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
    /// Object layers (GameObject::layer bits) this camera draws; 0 draws no renderer.
    uint32_t cullingMask = 0xFFFFFFFFu;
    /// Width over height the viewport keeps; above 0 the viewport is the largest box of this
    /// ratio centred inside `rect` (bars on the other sides). 0 uses `rect` as it is.
    float fixedAspect = 0.f;

    /// Viewport in screen pixels (bottom-left origin).
    Rect pixelRect() const;
    /// Viewport in pixels of a target of `screen` size (bottom-left origin).
    Rect PixelRectIn(Vector2Int screen) const;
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

    /// World (x, y) to pixels of a target of `target` size, top-left origin, y down: what
    /// drawables hand to RenderContext. Compose with a transform's worldMatrix().
    Transform::Affine WorldToPixelMatrix(Vector2Int target) const;

    /// The largest box of `aspect` (width / height) centred in a `screen`, as a normalised rect.
    static Rect LetterboxRect(Vector2Int screen, float aspect);

    void OnEnable() override;
    void OnDisable() override;

  private:
    Vector2Int currentScreen() const;
};

}  // namespace engine
