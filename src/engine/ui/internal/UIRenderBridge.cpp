/*
 * Forwards the UI's requests to the render system and sorting layers; removal and the size query
 * use Find, so without a render system removal does nothing and the size comes from Screen.
 */
#include "engine/ui/internal/UIRenderBridge.h"

#include "engine/core/Backend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

namespace engine::uibridge {

void RegisterDrawable(Drawable* drawable) {
    RenderSystem::Get().Register(drawable);
}

void UnregisterDrawable(Drawable* drawable) {
    if (RenderSystem* rs = RenderSystem::Find()) rs->Unregister(drawable);
}

int SortingLayerValue(const std::string& name) {
    return SortingLayer::GetLayerValueFromName(name);
}

Vector2Int ScreenSize() {
    if (RenderSystem* rs = RenderSystem::Find()) return rs->targetSize();
    return {Screen::width(), Screen::height()};
}

}  // namespace engine::uibridge
