#pragma once
// The UI's few touch points with the render system: drawable registration, sorting-layer
// lookup and the size of the screen being drawn. Engine-internal.

#include <string>

#include "engine/core/Math.h"

namespace engine {
class Drawable;
}  // namespace engine

namespace engine::uibridge {

void RegisterDrawable(Drawable* drawable);
void UnregisterDrawable(Drawable* drawable);
/// Position of the named sorting layer in the drawing order.
int SortingLayerValue(const std::string& name);
/// The screen in pixels: the target being drawn while rendering, else the backend's screen.
Vector2Int ScreenSize();

}  // namespace engine::uibridge
