#pragma once
// The aim guide. While the stage is in AIM it draws the predicted path of the first ball as two
// dotted segments (to the first impact, and on after one reflection, the second at most 6 units),
// puts a half-size ball image where the ball first hits, and marks the block it will hit first.

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

class BallData;
class BlockController;
namespace engine {
class GameObject;
class SpriteRenderer;
struct Sprite;
struct RaycastHit2D;
}  // namespace engine

class Guide : public engine::Behaviour {
  public:
    enum class LineType { NONE = 0, DEFULT = 1, CRASH = 2 };

    static LineType lineType();
    /// Switches the drawing mode and recomputes the layers that stop the path.
    static void setLineType(LineType type);
    static int layerMask();
    /// Whether the first block hit is marked (false in Line stages).
    static inline bool SetupTargetShowing = true;
    static constexpr float kMaxCast = 15.f;
    static constexpr float kSecondSegmentCap = 6.f;
    static constexpr float kTile = 0.24f;  // the dot pattern repeats every 24 hundredths

    int blockLayerMast = -1;
    engine::Weak<engine::SpriteRenderer> firstPointTr;
    std::array<engine::Weak<engine::SpriteRenderer>, 2> lineList;
    std::array<engine::Weak<engine::GameObject>, 3> targetBlockEffects;
    static constexpr engine::Vector3 outOfTheWorld{-50.f, -50.f, 0.f};
    engine::Weak<BallData> ballData;
    bool isActive = false;
    engine::Vector2 oldDir{};

    engine::Vector2 direction() const { return m_direction; }
    void setDirection(engine::Vector2 d);
    BlockController* block() const { return m_block.get(); }
    void setBlock(BlockController* b);

    /// Draws segment `index` from `start` to `end` (public for its tests).
    void drawLine(int index, engine::Vector2 start, engine::Vector2 end);
    void OnBallChangedEvent(int id);
    /// Builds the segments and markers the scene did not provide.
    void BuildDefaultParts();

    // Kept for callers of the old instance form.
    void SetupTargetShowingFlag(bool show) { SetupTargetShowing = show; }
    bool targetShowing() const { return SetupTargetShowing; }

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void redraw(engine::Vector2 d);
    void hideAll();
    void findTargetThroughBlocks(engine::Vector2 start, engine::Vector2 d, float r);
    static BlockController* blockOf(const engine::RaycastHit2D& hit);

    engine::Vector2 m_direction{};
    engine::Weak<BlockController> m_block;
};
