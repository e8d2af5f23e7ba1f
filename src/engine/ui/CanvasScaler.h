#pragma once
// Chooses a root canvas's scale factor (screen pixels per canvas unit) from the pixel size it
// covers. With the defaults a 720 x 1280 area is 720 x 1280 canvas units, and other sizes scale
// by width (matchWidthOrHeight 0), height (1), or a logarithmic blend in between.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{720.f, 1280.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 = match width, 1 = match height.
    float matchWidthOrHeight = 0.f;
    /// Used by ConstantPixelSize.
    float scaleFactor = 1.f;
    /// Sprite pixels per canvas unit at scale 1 (with 100-pixel-per-unit sprites, one sprite
    /// pixel is one canvas unit).
    float referencePixelsPerUnit = 100.f;

    /// Pixels per canvas unit for an area of `pixelSize`; always positive.
    float ComputeScaleFactor(Vector2 pixelSize) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
