/*
 * Turns the pixel size of a canvas area into pixels per canvas unit, and has the canvas on the
 * same object refresh whenever the scaler is switched on or off.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vector2 pixelSize) const {
    float s = 1.f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0.f && referenceResolution.y > 0.f && pixelSize.x > 0.f &&
               pixelSize.y > 0.f) {
        float sx = pixelSize.x / referenceResolution.x, sy = pixelSize.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                float t = Mathf::Clamp01(matchWidthOrHeight);
                // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 at t 0.5
                // give 1, where a linear blend gives 1.25.
                s = std::exp2(Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), t));
                break;
            }
            case ScreenMatchMode::Expand:
                s = std::min(sx, sy);
                break;
            case ScreenMatchMode::Shrink:
                s = std::max(sx, sy);
                break;
        }
    }
    // The floor keeps the result positive for a zero or negative setting.
    return s > 1e-4f ? s : 1e-4f;
}

void CanvasScaler::OnEnable() {
    if (auto* c = GetComponent<Canvas>()) c->Refresh();
}

void CanvasScaler::OnDisable() {
    if (auto* c = GetComponent<Canvas>()) c->Refresh();
}

}  // namespace engine
