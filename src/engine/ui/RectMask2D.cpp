#include "engine/ui/RectMask2D.h"

#include "engine/ui/internal/UIStamps.h"

namespace engine {

// The canvases' raycast lists hold the enabled masks.
RectMask2D::~RectMask2D() {
    uistamps::StructureChanged();
}

void RectMask2D::OnEnable() {
    uistamps::StructureChanged();
}

void RectMask2D::OnDisable() {
    uistamps::StructureChanged();
}

}  // namespace engine
