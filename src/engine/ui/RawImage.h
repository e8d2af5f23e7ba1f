#pragma once
// A texture (or, without one, a flat colour) filling the rect, showing the part `uvRect` of it:
// texture coordinates from the bottom-left, in texture widths and heights (0, 0, 1, 1 is the
// whole texture). A texture whose wrapMode is Repeat repeats past its edges, so moving
// uvRect.x scrolls it sideways and a width of 2 shows it twice; with Clamp the coordinates are
// held in 0..1. A negative width or height mirrors the picture.

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0.f, 0.f, 1.f, 1.f};

  protected:
    void Populate(UIMesh& mesh, const GraphicPaint& paint) override;
};

}  // namespace engine
