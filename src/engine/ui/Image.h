#pragma once
// A sprite (or, without one, a flat colour) filling the rect.
//   Simple  the sprite stretched over the rect (or fitted inside it with preserveAspect)
//   Sliced  nine-slice: the sprite's border keeps its size, the middle stretches; a rect too
//           small for the borders shrinks them all by one factor (corners stay round)
//   Filled  part of the sprite by fillAmount 0..1: horizontally, vertically, or as a clock
//           sweep (Radial360) from fillOrigin
// Border sizes in canvas units are the sprite's border pixels divided by
// (sprite pixelsPerUnit / canvas referencePixelsPerUnit) * pixelsPerUnitMultiplier.

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial360
    /// Bottom 0 / Right 1 / Top 2 / Left 3.
    enum Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1.f;

    /// Sizes the rect to the sprite's size in canvas units (anchors kept).
    void SetNativeSize();

  protected:
    void Populate(UIMesh& mesh, const GraphicPaint& paint) override;

  private:
    void addSliced(UIMesh& mesh, const Rect& r, float ppu) const;
    void addFilled(UIMesh& mesh, const Rect& r) const;
    void addRadial(UIMesh& mesh, const Rect& r, float amount) const;
    /// Texture coordinates at the rect's lower-left and upper-right corners.
    void spriteUV(Vector2& uvMin, Vector2& uvMax) const;
};

}  // namespace engine
