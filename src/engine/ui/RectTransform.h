#pragma once
// The transform of every UI element: a rectangle placed relative to its parent's rectangle.
// Units are canvas units (the root canvas is 720 x 1280 at the reference resolution).
//
//   anchorMin / anchorMax  corners of the anchor box, as fractions of the parent's rect
//   pivot                  the point (fractions of the own rect) that sits at the position,
//                          and about which the element rotates and scales
//   anchoredPosition       pivot position relative to the anchor reference point
//   sizeDelta              own size minus the anchor box's size
//   offsetMin / offsetMax  lower-left / upper-right corner relative to the anchor box's corners
//
// The local position is always the anchor reference point plus the anchored position, so code
// that moves the transform directly (SetLocalPosition, SetPosition) moves the anchored position.
// A parent's rect change re-places its children at once (only when the rect itself changed).

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
  public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    /// Creates a game object whose transform is a RectTransform (under `parent`, if given).
    static RectTransform* Create(std::string name, Transform* parent = nullptr, bool active = true);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivot_; }
    /// Keeps the anchored position (the rect moves around the new pivot), as the editor does.
    void SetPivot(Vector2 v);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    /// The own rect in local space: x/y is the lower-left corner relative to the pivot.
    Rect rect() const;
    /// Sets the size along one axis, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors to one parent edge at `inset` from it with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// Anchors (0,0)-(1,1), zero offsets: fills the parent.
    void StretchToParent();

    /// Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;

    /// Screen pixels (bottom-left origin) to this rect's local space, through the canvas this
    /// element belongs to. False when it is not under a canvas.
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    /// Moves whenever rect() may have changed (size, pivot, anchors, the parent's rect).
    uint32_t rectVersion() const { return rectVersion_; }

    void OnChildrenChanged() override;
    ~RectTransform() override;

  protected:
    void markDirty() override;
    void OnHierarchyActiveChanged(bool activeInHierarchy) override;

  private:
    Rect computeRect(const Rect& parentRect) const;
    Vector2 anchorReference(const Rect& parentRect) const;
    Rect parentRect() const;
    /// Recomputes rect and reference point against the current parent; keeps the anchored
    /// position and re-places children whose parent rect changed.
    void relayout();
    void syncParent() const;
    /// Stores a new rect and re-places the children when it changed.
    void applyRect(const Rect& r);
    void setAnchoredKeepingZ(Vector2 anchored);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.f, 100.f};

    // Layout state: what the local position was last derived from.
    Rect rect_{-50.f, -50.f, 100.f, 100.f};
    Vector2 appliedRef_{};
    const Transform* layoutParent_ = nullptr;
    uint32_t rectVersion_ = 1;
    const Transform* raycastParent_ = nullptr;  // the parent the canvases' raycast lists saw
};

}  // namespace engine
