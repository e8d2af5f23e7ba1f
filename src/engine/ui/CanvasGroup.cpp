#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/internal/UIStamps.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const Component* component) {
    for (const Transform* t = component ? component->transform() : nullptr; t; t = t->parent()) {
        auto* g = t->gameObject()->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) return true;
    }
    return true;
}

// The canvases' raycast lists hold the enabled groups (their flags are read on every raycast).
CanvasGroup::~CanvasGroup() {
    uistamps::StructureChanged();
}

void CanvasGroup::OnEnable() {
    uistamps::StructureChanged();
}

void CanvasGroup::OnDisable() {
    uistamps::StructureChanged();
}

}  // namespace engine
