#pragma once
// Base of the world renderers (SpriteRenderer, ParticleSystem): a behaviour that the render
// system draws while it is enabled and its object is active, sorted by sorting layer, sorting
// order and world z. Cameras draw it when its object's layer is in their culling mask.
// Subclasses that override OnEnable/OnDisable call these first.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

namespace engine {

class Renderer : public Behaviour, public Drawable {
  public:
    int sortingLayerID() const { return sortingLayerId_; }
    /// Unknown IDs are refused with a log line.
    void SetSortingLayerID(int id);
    const std::string& sortingLayerName() const;
    /// Unknown names fall back to "Default" with a log line.
    void SetSortingLayerName(const std::string& name);
    int sortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// World-space box around what this renderer draws (zero size when it draws nothing).
    virtual Rect bounds() const = 0;

    int sortingLayerValue() const override { return sortingLayerValue_; }
    float sortDepth() const override;
    bool IsVisibleTo(const Camera& camera) const override;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Renderer();
    ~Renderer() override;

  private:
    int sortingLayerId_;
    int sortingLayerValue_;
    int sortingOrder_ = 0;
};

}  // namespace engine
