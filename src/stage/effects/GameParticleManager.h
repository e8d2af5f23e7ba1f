#pragma once
// Finds, pools and starts play effects by key. Effect templates are the asset store's
// templates labelled "Particle": those whose address contains "Particle/Block" are block
// effects (named "{prefix}_{kind}_{index}"), the rest item effects ("{prefix}_{key}").

#include <map>
#include <string>
#include <vector>

#include "app/SceneService.h"
#include "engine/core/Weak.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class GameParticleManager : public SceneService<GameParticleManager> {
  public:
    static constexpr const char* kObjectName = "GameParticleManager";
    enum class Type { BLOCK = 0, ITEM = 1, ECT = 2 };

    /// Reads the template list once (start-up).
    void Initialized();
    bool IsInitialized() const { return m_initialized; }

    /// Shows the effect of (type, key, index) at (x, y); null and "Particle is Null." when no
    /// template matches. Pooled effects reuse a hidden object of the same key.
    static engine::GameObject* ShowParticle(Type type, float x, float y, const std::string& key, int index,
                                            engine::Transform* parent = nullptr, bool usingObjPool = true);

    size_t pooledCount(const std::string& effectKey) const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::GameObject* show(Type type, float x, float y, const std::string& key, int index,
                             engine::Transform* parent, bool usingObjPool);
    engine::Transform* poolParent();

    std::map<std::string, std::vector<engine::Weak<engine::GameObject>>> pool;
    std::vector<std::string> bList, iList, eList;
    engine::Weak<engine::GameObject> parentObject;
    bool m_initialized = false;
    engine::ListenerId m_sceneListener = 0;
};
