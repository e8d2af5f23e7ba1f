#pragma once
// Scrolls a content rect inside a viewport (add a RectMask2D or Mask to the viewport to clip).
// Dragging moves the content with the pointer; on release it keeps its velocity (inertia) and
// slows down by decelerationRate per second. Movement types:
//   Unrestricted  no limits
//   Elastic       the content may be pulled past an edge with growing resistance and springs
//                 back inside over about `elasticity` seconds
//   Clamped       the content never leaves the viewport's bounds
// A content smaller than the viewport counts as viewport-sized (placed by its pivot).
// normalizedPosition is 0 at the bottom/left end and 1 at the top/right end. Motion runs on
// real time, so it continues while the game is paused. Bounds are computed in the viewport's
// space, so nested scaling works.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds the spring-back takes (roughly).
    float elasticity = 0.1f;
    bool inertia = true;
    /// Fraction of the velocity kept after one second.
    float decelerationRate = 0.135f;
    /// Canvas units per wheel notch.
    float scrollSensitivity = 40.f;
    /// Raised with normalizedPosition whenever the content or the bounds moved.
    Event<Vector2> onValueChanged;

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* rt) { content_ = rt; }
    /// The viewport; this object's own rect when unset.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* rt) { viewport_ = rt; }

    /// Canvas units per second (in the viewport's space).
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { setNormalized(v, 0); }
    void SetVerticalNormalizedPosition(float v) { setNormalized(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    void OnDisable() override;
    void LateUpdate() override;

  private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    void updateBounds();
    /// Offset that would bring the content (moved by `delta`) back inside the viewport.
    Vector2 calculateOffset(Vector2 delta) const;
    void setContentAnchoredPosition(Vector2 p);
    void setNormalized(float value, int axis);
    float normalizedOnAxis(int axis);
    bool localCursor(const PointerEventData& e, Vector2& out) const;

    Weak<RectTransform> content_;
    Weak<RectTransform> viewport_;
    Vector2 velocity_{};
    bool dragging_ = false;
    Vector2 pointerStartLocal_{};
    Vector2 contentStartPosition_{};
    Bounds viewBounds_{};
    Bounds contentBounds_{};
    // Last reported state (for onValueChanged).
    Bounds prevViewBounds_{};
    Bounds prevContentBounds_{};
    Vector2 prevPosition_{};
    bool havePrev_ = false;
};

}  // namespace engine
