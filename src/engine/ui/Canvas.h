#pragma once
// The root of a UI tree, and the drawable that draws it. A root canvas (no canvas above it)
// sizes its RectTransform to the screen, or to its camera's letterboxed viewport, divided by the
// CanvasScaler's scale factor; everything below is laid out in those canvas units.
//
// Render modes:
//   ScreenSpaceOverlay  drawn after every camera, over the whole screen. Its world space is
//                       screen pixels (the root sits at the screen centre, scaled by the scale
//                       factor).
//   ScreenSpaceCamera   placed `planeDistance` in front of `worldCamera` and sized to its
//                       viewport; sorts with the world's sprites by sorting layer, order, z. UI
//                       world positions are real world positions (effects can sit on a button).
//                       Without a camera it behaves as an overlay.
//
// A nested canvas draws with its parent canvas, in hierarchy order, unless it overrides
// sorting; then it is drawn (and hit-tested) on its own, by its own sorting layer and order.
// Disabling a canvas hides its whole tree.
//
// Hit tests walk a list of the tree's raycast candidates that the canvas keeps (graphics in draw
// order with the groups and masks above them) and rebuilds when the UI's structure changes;
// geometry and the flags `raycastTarget`, `blocksRaycasts` and `ignoreParentGroups` are read
// afresh on every raycast.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/Weak.h"
#include "engine/render/Drawable.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Camera;
class RectTransform;
struct GraphicPaint;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Behaviour, public Drawable {
  public:
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d);

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name);
    /// Own order (root canvases, and nested ones with overrideSorting).
    int ownSortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value);

    /// The top-most canvas above this one (itself for a root canvas).
    Canvas* rootCanvas() const;
    bool isRootCanvas() const { return rootCanvas() == this; }
    /// The canvas whose sorting applies: itself when root or overriding, else the nearest one
    /// above that is.
    Canvas* sortingCanvas() const;
    /// Canvas units to screen pixels (of the root canvas).
    float scaleFactor() const;
    /// The screen area the root canvas covers, pixels from the bottom-left.
    Rect pixelRect() const;
    /// Size of the root canvas in canvas units.
    Vector2 canvasSize() const;

    /// Screen pixels to this canvas tree's world space and back. False without a usable mapping.
    bool ScreenToWorldPoint(Vector2 screen, Vector2& world) const;
    Vector2 WorldToScreenPoint(Vector3 world) const;

    /// Re-fits the root canvas to the screen (or camera) now. Runs every frame before input and
    /// before drawing; call it after changing the screen or the scaler within a frame.
    void Refresh();
    /// Refresh for every root canvas.
    static void ForceUpdateCanvases();

    // Drawable
    int sortingLayerValue() const override;
    int sortingOrder() const override;
    float sortDepth() const override;
    bool isOverlay() const override;
    bool IsVisibleTo(const Camera& camera) const override;
    void Draw(RenderContext& context, const Camera* camera) override;

    /// Appends the raycast targets of this sorting canvas under `screen`, in draw order.
    void RaycastGraphics(Vector2 screen, std::vector<RaycastResult>& out) const;
    /// Engine side: a value that changes whenever a raycast of this canvas may answer
    /// differently at the same screen point while the UI stamps stand still (its place among
    /// the canvases, its camera, the flags its graphics and groups are hit-tested with).
    /// `afterRaycast`: right after a RaycastGraphics, whose reading of the flags it reuses.
    uint64_t RaycastSignature(bool afterRaycast = false) const;

    Canvas();
    ~Canvas() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    RectTransform* rectTransform() const;
    /// The camera that draws this tree (null for overlays).
    Camera* drawingCamera() const;
    bool cameraMode() const;
    void paintNode(Transform* t, GraphicPaint& paint, const Transform::Affine& worldToTarget,
                   bool isRoot) const;
    struct RaycastList;
    /// The candidate list, rebuilt first when it no longer matches the tree.
    const RaycastList& raycastList() const;
    void collectCandidates(Transform* t, int group, int mask, bool isRoot, int& depth) const;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Weak<Camera> worldCamera_;
    float planeDistance_ = 100.f;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;

    // Fitted by Refresh (root canvases).
    Rect pixelRect_{0.f, 0.f, 720.f, 1280.f};
    float scaleFactor_ = 1.f;
    bool registered_ = false;
    mutable std::unique_ptr<RaycastList> raycastList_;  // built on the first raycast
};

}  // namespace engine
