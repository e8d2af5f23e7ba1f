#pragma once
// Base of everything a canvas draws (Image, Text). A graphic fills its RectTransform's rect and
// is drawn in hierarchy order within its canvas: parents first, then children, siblings in order.
//
// The drawn colour is `color` times the cross-fade tint (the colour transitions of buttons and
// toggles use it) times the alpha of the canvas groups above. `raycastTarget` makes the graphic
// catch pointer events for itself and its parents; colour and alpha do not matter to hit tests
// (a fully transparent image still blocks touches).
//
// Canvases keep a list of their raycast candidates and the last raycast's answer: a subclass
// that overrides OnEnable or OnDisable calls the base, and one whose IsRaycastLocationValid
// changes without its rect changing calls RaycastAreaChanged.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/AlphaTarget.h"

namespace engine {

class Canvas;
class RectTransform;
struct GraphicPaint;
struct UIMesh;

class Graphic : public Behaviour, public AlphaTarget {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    /// The alpha of `color` (what animators and fades drive).
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    float animatedAlpha() const override { return color.a; }
    void SetAnimatedAlpha(float a) override { color.a = a; }

    /// Null (with a log line, once) when the object was not created with a RectTransform.
    RectTransform* rectTransform() const;
    /// The nearest canvas above (or on) this object.
    Canvas* canvas() const;

    /// Fades the tint to `target` over `duration` seconds (0: at once). `useAlpha` / `useRGB`
    /// choose which channels change.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// The tint at this moment.
    Color currentTint() const;

    /// Whether a point in local rect space hits this graphic (the rect; overridable).
    virtual bool IsRaycastLocationValid(Vector2 local) const;
    /// Tells the canvases that IsRaycastLocationValid may answer differently now.
    static void RaycastAreaChanged();

    ~Graphic() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Draws into the canvas's target. Engine side: canvases call it.
    void Paint(const GraphicPaint& paint);

  protected:
    /// Builds the mesh in local rect space. Vertices added without a colour take `color`; the
    /// tint and group alpha are applied afterwards. UIMesh::BeginBatch picks the texture.
    virtual void Populate(UIMesh& mesh, const GraphicPaint& paint) = 0;

  private:
    Color tintFrom_ = Color::white();
    Color tintTo_ = Color::white();
    double tintStart_ = 0.0;
    float tintDuration_ = 0.f;
    bool tintUnscaled_ = true;
    mutable bool warnedNoRect_ = false;
};

}  // namespace engine
