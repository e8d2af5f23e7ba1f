#pragma once
// The field of blocks of one stage. A scene component (one per play scene), but its state and
// operations are nearly all static: the registry of every block created in the stage, the
// field status machine (IDLE, CLEAN, END) with its checking routines, the move of the whole
// field at each turn, range queries, pictures by hit points, the kill wave after the last
// target, colour tables and break counters.

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "stage/GameStatus.h"
#include "stage/data/Stage.h"
#include "stage/field/BlockKind.h"
#include "stage/field/BlockTypes.h"

class BlockController;
namespace engine {
class GameObject;
class Transform;
struct Sprite;
}  // namespace engine

/// Particle colours of one block picture: line glow and the two hit colours.
struct DefultColorTable {
    engine::Color line;
    engine::Color hit_01;
    engine::Color hit_02;
};

class BlockData : public engine::Behaviour {
  public:
    using ID = BlockKind;

    /// A kind's object template: the builder registered in the asset store under `address`.
    struct TemplatePackage {
        int id = 0;
        std::string address;
    };
    /// Up to eight pictures of a kind by hit-point ratio (index 0 weakest, 7 strongest).
    struct SpritePackage {
        int id = 0;
        std::vector<std::shared_ptr<engine::Sprite>> list;
    };

    static constexpr float BonusDistance = 0.7f;
    static constexpr float BonusTime = 0.1f;

    // ---- static state (reset when a field manager is created) ----------------------------
    static inline float MaxHeight = 0.f;
    static inline int TotalCount = 0;
    static inline int NormalBreakCount = 0;
    static inline int SpecialBreakCount = 0;
    static inline int ItemBreakCount = 0;
    static std::vector<engine::Weak<BlockController>>& Pool();
    static StateMachine<BlockStatus>& GetStateMachine();
    static std::map<int, std::vector<engine::Weak<BlockController>>>& enablePool();
    static std::map<int, std::vector<engine::Weak<BlockController>>>& disablePool();

    static BlockData* instance();

    // ---- static operations ------------------------------------------------------------------
    static engine::GameObject* Create(int x, int y, int id);
    static void Restore(bool isCorrection);
    static BlockController* Find(int x, int y);
    static void Apply(GameStatus status);
    static void ChangeMax();
    static void Setup();
    static void ChangeEvent();
    static void StopAll();
    /// Lowest occupied row (row - size + 1) among enabled blocks; FLT_MAX when none.
    static float GetMinHeight();
    static bool IsFixBlock();
    static void StartUpdate(BlockStatus status);
    static std::shared_ptr<engine::Sprite> GetSprite(int hp, int id);
    /// Picture index (0..7) for hp against the field's strongest block.
    static int GetSpriteIndex(int hp);
    static const DefultColorTable* GetParticleColorTable(int id, int index);
    static void SetActiveReport(BlockController* block, bool active);
    /// Blocks in `range` around `block`, keyed by object instance id.
    static std::map<int, BlockController*> GetTargets(BlockController* block, RangeType range,
                                                      bool isIncludeLock,
                                                      const std::vector<int>& exclude = {});
    static void KeepEvent(int id);
    static std::vector<int> GetRandoms(int min, int max, int count);
    static void AllKill(int instanceId, engine::Vector2 position);
    /// World centre of cell (x, y) for a block of `size` anchored at its top-left cell.
    static engine::Vector2 GetPosition(int x, int y, int size = 1);
    static engine::Vector2 GetPosition(Point p, int size = 1) { return GetPosition(p.x, p.y, size); }
    /// Cell size of the current contents type: 0.39 for Bonus and Line, else 0.78.
    static float DefultSize();
    static int GetSize(int id) { return BlockKindSize(id); }
    /// Mask of the layers "Block", "Defult", "Object" and "Trigger_Block".
    static int layerMast();
    /// Highest hit points among blocks in play (recomputed at every IDLE).
    static int maxHp();

    // ---- authored content ---------------------------------------------------------------------
    std::vector<TemplatePackage> templateList;
    std::vector<SpritePackage> spriteList;
    /// Files a template under the kind its name stands for (0 when the name is not a kind).
    void AddTemplate(const std::string& address);
    /// Files pictures named "{id}_{index}" under their kind, in index order.
    void AddSprite(const std::string& name, std::shared_ptr<engine::Sprite> sprite);

    engine::Transform* parent();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void changeTurnEvent(int turn, bool isUndo);
    void changeStatusEvent(GameStatus status);
    engine::Routine cleanRoutine();
    engine::Routine idleRoutine();
    engine::Routine killWave(int instanceId, engine::Vector2 position);
    void loadColorTables();

    int m_maxHp = 0;
    engine::Weak<engine::GameObject> m_parent;
    engine::Coroutine m_idleRoutine;
    engine::Coroutine m_cleanRoutine;
    bool m_colorTablesLoaded = false;
    std::unordered_map<std::string, DefultColorTable> defultColorTables;
};
