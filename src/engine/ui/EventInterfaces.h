#pragma once
// The event-handler interfaces. A component (usually a Behaviour) implements the ones it cares
// about; the event system finds them on the object under the pointer or up its parents, and
// calls them only while the component is active and enabled.

namespace engine {

struct PointerEventData;

class IEventSystemHandler {
  public:
    virtual ~IEventSystemHandler() = default;
};

class IPointerEnterHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
/// Press and release over the same handler, without a drag in between.
class IPointerClickHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
/// Sent at the press to the object that will receive the drag, before any movement.
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
/// A drag released over this object.
class IDropHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnDrop(PointerEventData& e) = 0;
};
/// Mouse wheel over this object.
class IScrollHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnSelect() = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnDeselect() = 0;
};
/// Every frame while this object is the selected one.
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnUpdateSelected() = 0;
};

}  // namespace engine
