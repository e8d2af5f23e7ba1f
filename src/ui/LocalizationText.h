#pragma once
// Fills the label on its object with a fixed text ID whenever the object is shown, and again
// whenever the language changes while it is shown. A "{0}" in the text is dropped (labels that
// need a value are filled by their screen). The label also gets the language's font and stops
// catching touches, so a label never swallows a tap meant for its button.

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class LocalizationText : public engine::Behaviour {
  public:
    /// The text ID (scene data).
    int index = 0;
    /// The label; the object's own engine::Text, found on first use when left null.
    engine::Text* text = nullptr;

    /// Shows text `index` instead and remembers it.
    void changeValue(int index);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void refresh();
    engine::Text* element();
};
