#pragma once
// Base of the interactive widgets (Button, Toggle, Slider, InputField). Tracks hover, press and
// selection, and tints its target graphic by state:
//   Disabled     not interactable (its own flag, or a CanvasGroup above with interactable off)
//   Pressed      a pointer is down on it
//   Selected     it is the event system's selected object
//   Highlighted  a pointer hovers over it
//   Normal       otherwise
// Pressing an interactable selectable selects it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color::FromRGBA8(245, 245, 245);
    Color pressedColor = Color::FromRGBA8(200, 200, 200);
    Color selectedColor = Color::FromRGBA8(245, 245, 245);
    Color disabledColor = Color::FromRGBA8(200, 200, 200, 128);
    float colorMultiplier = 1.f;
    /// Seconds of the cross-fade between states (real time).
    float fadeDuration = 0.1f;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    /// Own flag and every CanvasGroup above allow interaction.
    bool IsInteractable() const;

    /// The graphic tinted by state; defaults to a graphic on the same object.
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);

    SelectionState currentSelectionState() const;
    /// Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  protected:
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return selected_; }
    /// Applies the state's colour (at once when `instant`).
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant = false);

  private:
    Weak<Graphic> targetGraphic_;
    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool selected_ = false;
    bool lastInteractable_ = true;
    bool transitioned_ = false;
    SelectionState lastState_ = SelectionState::Normal;
};

}  // namespace engine
