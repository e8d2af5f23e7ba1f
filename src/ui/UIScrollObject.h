#pragma once
// Base of the rows of a recycling list (UIVerticalScroll). A row shows the data row of its
// `index`; the list gives it a new index as it moves it, and the row redraws in OnChangeIndex.
// While a row is in use it hears every touch-down and touch-up the list reports (positions in
// canvas units, from the canvas's bottom-left), so it can hit-test its own entries; a drag that
// ended reaches it as a touch-up at (0, 0) with no object.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

class UIVerticalScroll;
namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class UIScrollObject : public engine::Behaviour {
  public:
    /// The data index shown (-1 before the first).
    int index() const { return m_index; }
    /// A different value calls OnChangeIndex.
    void setIndex(int value);
    /// Takes the row out of use and hides it.
    void DisbleObject();
    bool isActiveObject() const { return m_isActiveObject; }
    engine::RectTransform* rect() const;
    /// The list found among the row's parents.
    UIVerticalScroll* scroll() const;

    virtual void OnChangeIndex() {}
    virtual void OnTouchDownEvent(engine::Vector2 /*position*/, engine::GameObject* /*obj*/) {}
    virtual void OnTouchUpEvent(engine::Vector2 /*position*/, engine::GameObject* /*obj*/) {}

  protected:
    void OnEnable() override;
    void OnDisable() override;

    int m_index = -1;
    mutable engine::Weak<UIVerticalScroll> m_scroll;
    bool m_isActiveObject = false;

  private:
    friend class UIVerticalScroll;
};
