#pragma once
// The city backgrounds that scroll their building textures in place (MainBackground over sprite
// renderers, MainBackground_Raw over raw images), where MainBackground_UI moves panels instead.
// On activation the back and front layers show their start offsets; from the next frame on each
// offset is the fractional part of the game time times the layer's speed, so the skyline slides
// left by SPEED texture widths per second of scaled time, wraps seamlessly (the textures repeat),
// and stands still while the game is paused.

#include "ui/BackgroundTimeOfDay.h"

class ScrollingBackground : public BackgroundTimeOfDay {
  public:
    /// Horizontal texture offsets shown on activation (texture widths, 0..1).
    float VALUE_BACK_START = 0.f;
    float VALUE_FRONT_START = 0.f;

    /// The offset a layer of `speed` texture widths per second shows at game time `time` (0..1).
    static float OffsetAt(double time, float speed);

  protected:
    void OnEnable() override;
    void Update() override;
    /// Shows the two layers at these horizontal texture offsets.
    virtual void ApplyOffsets(float back, float front) = 0;
};
