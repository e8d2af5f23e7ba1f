#pragma once
// Clips the children of this object to its rect, like RectMask2D, and optionally hides the
// object's own graphic (the usual way to make an invisible viewport that still catches drags).

#include "engine/ui/RectMask2D.h"

namespace engine {

class Mask : public RectMask2D {
  public:
    bool showMaskGraphic = true;
};

}  // namespace engine
