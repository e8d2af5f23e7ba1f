#pragma once
// Greys a button's icon and label while the button cannot be pressed, so a disabled button
// reads as disabled all over (the button itself tints only its background).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

namespace engine {
class Graphic;
}

class UIButtonTint : public engine::Behaviour {
  public:
    /// Whether the button was shown as usable at the last check.
    bool shownUsable() const { return m_usable; }
    /// Applies the button's state now (also done every frame).
    void Refresh();

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    struct Part {
        engine::Weak<engine::Graphic> graphic;
        engine::Color color;
    };
    void collect();
    std::vector<Part> m_parts;
    bool m_usable = true;
    bool m_collected = false;
};
