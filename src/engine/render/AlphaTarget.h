#pragma once
// Something whose opacity an Animator can drive: sprite renderers, and UI graphics that
// implement it. Alpha is 0..1 and multiplies nothing else: it replaces the colour's alpha.

namespace engine {

class AlphaTarget {
  public:
    virtual ~AlphaTarget() = default;
    virtual float animatedAlpha() const = 0;
    virtual void SetAnimatedAlpha(float alpha) = 0;
};

}  // namespace engine
