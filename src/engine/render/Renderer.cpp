/*
 * Gives a renderer its place in the draw order and keeps it registered with the render system from
 * OnEnable until OnDisable or destruction.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

namespace engine {

Renderer::Renderer()
    : sortingLayerId_(SortingLayer::NameToID("Default")),
      sortingLayerValue_(SortingLayer::GetLayerValueFromID(0)) {}

Renderer::~Renderer() {
    // Find rather than Get, so that a destructor running during shutdown never creates a render
    // system.
    if (RenderSystem* rs = RenderSystem::Find()) rs->Unregister(this);
}

void Renderer::SetSortingLayerID(int id) {
    if (!SortingLayer::IsValid(id)) {
        Log::Warning("Renderer - sorting layer ID {0} does not exist; {1} keeps its layer", id, name());
        return;
    }
    sortingLayerId_ = id;
    // The value is stored beside the ID, so sorting needs no table lookup; both change together.
    sortingLayerValue_ = SortingLayer::GetLayerValueFromID(id);
}

const std::string& Renderer::sortingLayerName() const {
    return SortingLayer::IDToName(sortingLayerId_);
}

void Renderer::SetSortingLayerName(const std::string& name) {
    SetSortingLayerID(SortingLayer::NameToID(name));
}

float Renderer::sortDepth() const {
    return transform()->worldMatrix().z;
}

// Layer 5 is drawn when bit 5 (32) of the mask is set; without an object, layer 0 counts.
bool Renderer::IsVisibleTo(const Camera& camera) const {
    int layer = gameObject() ? gameObject()->layer() : 0;
    return (camera.cullingMask >> layer) & 1u;
}

void Renderer::OnEnable() {
    RenderSystem::Get().Register(this);
}

void Renderer::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Find()) rs->Unregister(this);
}

}  // namespace engine
