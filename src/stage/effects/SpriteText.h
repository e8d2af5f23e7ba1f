#pragma once
// A number drawn with digit pictures, one sprite renderer per digit, centred on the object.
// Block hit points use SetText(hp, 0, 1, 5); score texts SetText(10, 0, 1.6, 6).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace engine {
class SpriteRenderer;
}

class SpriteText : public engine::Behaviour {
  public:
    /// Sorting layer the digit renderers draw on.
    std::string sortingLayerName = "Block";

    /// Hides every digit when value <= cutline; otherwise shows the decimal digits, 14 x scale
    /// hundredths of a unit apart, with sorting order `order`.
    void SetText(int value, int cutline, float scale, int order);
    int shownDigits() const { return m_shown; }
    const std::vector<engine::Weak<engine::SpriteRenderer>>& renderers() const { return rendererList; }

  protected:
    /// The renderer for digit slot i, created on demand as a child named after i.
    engine::SpriteRenderer* rendererAt(size_t i);
    void hideFrom(size_t first);

    std::vector<engine::Weak<engine::SpriteRenderer>> rendererList;
    int m_shown = 0;
};
