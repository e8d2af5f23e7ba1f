#pragma once
// A selectable that raises onClick when pressed and released over it (no drag in between)
// while interactable.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
