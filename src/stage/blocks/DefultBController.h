#pragma once
// Plain blocks of every shape (square, triangles, circle): a glow line and hit particles
// tinted by the colour table of the block's current picture.

#include "engine/core/Weak.h"
#include "stage/blocks/BlockController.h"

namespace engine {
class ParticleSystem;
}

class DefultBController : public BlockController {
  public:
    /// The kind whose particle colours and death particle this block uses.
    int referenceID = DEFULT;
    engine::Weak<engine::ParticleSystem> lineParticle;
    engine::Weak<engine::ParticleSystem> hitParticle_01;
    engine::Weak<engine::ParticleSystem> hitParticle_02;
    int pIndex = 1;

    void onRenderer() override;
    void offRenderer() override;
    void showAttakedEffect(bool isRay) override;
    void changeSprite() override;
    void OnDead(bool useEffect) override;

  protected:
    /// Applies the colour table of picture `index` to the particles (when it changed).
    void applyColours(int index);
    void setLineParticle(bool on);
};
