#pragma once
// The rockets of a stage, fired by the Rocket item and by rocket blocks: a pool of rocket
// objects under "RocketPool". The statics tell the stage flow whether rockets are still acting
// in this turn.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

class BlockController;
class RocketObject;
namespace engine {
class GameObject;
}

class RocketData : public engine::Behaviour {
  public:
    static constexpr const char* kObjectName = "RocketData";
    /// Seconds between the watch's looks at the pool.
    static constexpr float kWatchStep = 0.25f;

    /// Rocket blocks fired rockets in this turn (cleared when the stage returns to IDLE).
    static inline bool UsingTurn = false;
    /// No rocket is in flight.
    static inline bool IsUnused = true;

    /// The scene's manager, created on first need; null without a running application.
    static RocketData* Instance();

    /// Fires a pooled rocket from `start` at `target` (null: nothing).
    void Use(engine::Vector3 start, BlockController* target);
    /// Stops and hides every rocket in flight.
    void Clear();

    const std::vector<engine::Weak<RocketObject>>& pool() const { return m_pool; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::Routine watch();
    RocketObject* take();

    engine::Weak<engine::GameObject> m_parent;
    std::vector<engine::Weak<RocketObject>> m_pool;
};
