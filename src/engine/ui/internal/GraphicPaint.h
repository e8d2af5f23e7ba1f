#pragma once
// What a canvas hands each graphic it draws. Engine-internal.

#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"

namespace engine {

struct GraphicPaint {
    RenderContext* context = nullptr;
    /// The graphic's local rect space to target pixels (top-left origin, y down).
    Transform::Affine localToTarget;
    /// Target pixels per canvas unit at the canvas root (text renders at this scale).
    float pixelScale = 1.f;
    /// Sprite pixels per canvas unit at scale 1 (the root canvas's scaler setting).
    float referencePixelsPerUnit = 100.f;
    /// Product of the canvas groups above the graphic.
    float groupAlpha = 1.f;
    /// The active clip in target pixels.
    RectInt clip;
    /// Set while a cached layer's calls are being recorded (layers do not nest).
    bool inLayer = false;
};

}  // namespace engine
