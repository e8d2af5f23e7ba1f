#pragma once
// Fades and gates a whole subtree: `alpha` multiplies every graphic below; `interactable` false
// makes the selectables below non-interactable; `blocksRaycasts` false lets pointers pass
// through every graphic below. `ignoreParentGroups` starts afresh from this group. One group
// per object counts.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Behaviour {
  public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = a; }

    /// Whether the groups from `component`'s object upwards allow interaction.
    static bool AllowsInteraction(const Component* component);

    ~CanvasGroup() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
