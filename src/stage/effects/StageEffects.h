#pragma once
// The play effects the stage shows through the particle service: block breaks, the line beam,
// lock and target sparkles, the item effects (extra balls, a rocket's blast, the undo's flash).
// Registered as templates labelled "Particle".

namespace engine {
class AssetStore;
class GameObject;
}  // namespace engine

class StageEffects {
  public:
    static void Register(engine::AssetStore& store);
    /// Gives a rocket its fire-and-smoke trail (a looping emitter that stays behind in the world).
    static void AddRocketTrail(engine::GameObject* rocket);
};
