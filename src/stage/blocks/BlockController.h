#pragma once
// One block on the field, and the base of every special kind. Holds its kind, grid position,
// hit points and size; shows or hides itself by whether it is inside the visible field; takes
// damage from balls and rays, dies, moves down by its down value at each turn (and tells the
// stage it is lost when it crosses the bottom), works out how far it may fall above fixed
// blocks, and keeps its buffs and pending heal. Kinds override the virtual operations.

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "stage/GameStatus.h"
#include "stage/field/BlockKind.h"
#include "stage/field/BlockTypes.h"
#include "stage/items/Backup.h"

class BallData;
class HitEffect;
class SpriteText;
namespace engine {
class Collider2D;
class Collision2D;
class SpriteRenderer;
}  // namespace engine

class BlockController : public engine::Behaviour {
  public:
    // ---- fields, as the templates and the field set them ---------------------------------
    bool isBlock = true;
    BlockKind id = DEFULT;
    RangeType range = RangeType::NONE;
    bool isActive = true;
    int size = 1;
    bool isSelected = false;
    int downValue = INT_MAX;
    engine::Rect rect{};
    Point initializationPoint;
    int initializationHp = 0;
    bool m_isHealed = false;
    engine::Weak<engine::SpriteRenderer> renderer;
    engine::Weak<engine::Collider2D> collider;
    engine::Weak<SpriteText> spriteText;
    engine::Weak<BallData> ballData;
    std::vector<engine::Weak<HitEffect>> hitParticles;
    int DisableTurn = INT_MAX;
    std::vector<Buff> buffs;

    /// Seconds of the pause after each line moved (scaled).
    static constexpr float c10Time = 0.16666667f;
    /// Animation steps of one line of movement (one physics step each).
    static constexpr int kMoveSteps = 12;

    // ---- virtual operations, in the kinds' override order ----------------------------------
    virtual int hp() const { return m_hp; }
    virtual void setHp(int value);
    virtual int minHeight() const { return position().y - size + 1; }
    /// The cells the block spans on the stage's grid: `size` on the normal grid. A Bonus stage's
    /// fine grid has cells of half the side, so a kind made for the normal grid spans twice its
    /// size there and covers its whole map cell; the quarter block (MINI_FULL) is made for the
    /// fine grid and spans one.
    int gridSize() const;
    virtual Point position() const { return m_position; }
    virtual void setPosition(Point p);
    virtual bool isLock() const { return false; }
    virtual void setIsLock(bool) {}
    virtual int individualValue() const { return 0; }
    virtual void setIndividualValue(int) {}
    virtual void onEnabled();
    virtual void onDisabled();
    virtual void changeStatus();
    virtual void offBlock(bool renderOn);
    virtual void init();
    virtual void onBlock();
    virtual void onRenderer();
    virtual void offRenderer();
    virtual void showAttakedEffect(bool isRay);
    virtual void changeSprite();
    virtual void setup();
    virtual engine::Routine changePosition(int turn, bool isUndo, int dValue);
    virtual void OnFinishedTurn(bool /*isUndo*/) {}
    virtual void changeTurn(int turn, bool isUndo);
    virtual void settingDownValue(int maxValue);
    virtual void resurrection() {}
    virtual void OnHpChanged(int value);
    virtual void OnDead(bool useEffect);
    virtual bool OnAttackedBall(engine::Vector2 point, int damage);
    virtual bool OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType rType);
    virtual void OnTurnChanged(int turn, bool isUndo, int downLine);
    virtual void apply(GameStatus status);
    virtual void apply(BlockStatus) {}
    virtual bool addBuff(BuffType type, int time);
    virtual void updateBuff();
    virtual void setBuffs(const std::vector<Buff>* list);
    virtual std::vector<Buff> getBuffs() const { return buffs; }
    virtual void heal();
    /// Undo and the stage resume: writes this block's state into its turn record (hit points,
    /// cell, lock, individual value, buffs). A kind with more state extends it, calling the base,
    /// and keeps the rest in `record.extra`.
    virtual void saveBackup(Backup::Block& record) const;
    /// Puts the block back as `record` says; its object is active again already. Without
    /// `withBuffs` (Line stages) the buffs stay as they are. A kind that extended saveBackup
    /// reads its `extra` back here, calling the base.
    virtual void restoreBackup(const Backup::Block& record, bool withBuffs);

    // ---- non-virtual ---------------------------------------------------------------------------
    void die(bool useEffect);
    BlockStatus status() const { return m_status; }
    void setStatus(BlockStatus value);

    /// Sets the hit points without the change hook (map building).
    void initHp(int value) { m_hp = value; }

    /// Shows play effect (BLOCK, key, index) at the block; attached to it when `attach`.
    void showParticle(const std::string& key, int index, bool attach = false);
    /// The kind id as text: the key of the kind's own effects.
    std::string idKey() const { return std::to_string(static_cast<int>(id)); }
    /// Shows or hides the hit-point number (when the block has one).
    void showNumber(bool on);
    /// Shows hit effect `index` (0-based) when the block has that many.
    void showHitEffect(size_t index);
    /// World point rockets aim at: the object's position (picture blocks: their outline's mean).
    virtual engine::Vector2 centre() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter2D(engine::Collision2D& collision) override;

    /// Shared by the base move routine and the kinds that vary it: moves one line down over
    /// kMoveSteps physics steps to the world point `end`, then stores `target`.
    engine::Routine moveOneLine(Point target, engine::Vector2 end);
    /// Whether moving down one more line from here loses the stage (base: size >= row).
    virtual bool failsMovingDown() const { return size >= position().y; }
    /// Where the object stands once it has moved down to `target`.
    virtual engine::Vector2 lineEndPoint(Point target) const;
    /// Re-centres `rect` on the object's world position.
    void recentreRect();
    void setLayer(const char* name);

    int m_hp = 0;
    Point m_position;
    BlockStatus m_status = BlockStatus::END;
    bool m_initDone = false;
    engine::Coroutine m_moveRoutine;
};
