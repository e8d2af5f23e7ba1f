#pragma once
// The play effects the stage shows through the particle service: block breaks, the line beam,
// lock and target sparkles, the extra-ball burst. Registered as templates labelled "Particle".

namespace engine {
class AssetStore;
}

class StageEffects {
  public:
    static void Register(engine::AssetStore& store);
};
