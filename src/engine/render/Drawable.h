#pragma once
// Anything the render system draws: world renderers (sprites, particles, text meshes) and UI
// canvases. Order: world drawables and camera-space canvases sort together by sorting layer,
// then sorting order, then z (larger z first); overlay canvases come after, by sorting order.
// Drawables register with the render system while enabled.

namespace engine {

class Camera;
class RenderContext;

class Drawable {
  public:
    virtual ~Drawable() = default;
    virtual int sortingLayerValue() const = 0;  // position of the layer in the layer list
    virtual int sortingOrder() const = 0;
    virtual float sortDepth() const = 0;  // world z
    virtual bool isOverlay() const { return false; }
    /// Whether `camera` draws this one (cameras skip objects outside their culling mask).
    virtual bool IsVisibleTo(const Camera& /*camera*/) const { return true; }
    /// Draws through `camera` (null for overlay canvases).
    virtual void Draw(RenderContext& context, const Camera* camera) = 0;
};

}  // namespace engine
