#pragma once
// The ball launcher of a stage: a fixed pool of 100 balls, the count of the next volley, the
// gathering at the launch point, firing one ball per 1/60 s along the aim, the watch until
// every ball is back, and the launch point of the next volley.
//
// A volley is `totalPower` ball units. Up to 100 units fly as one ball each; above 100 all 100
// balls fly and each carries several units as its `power` (its damage per hit).

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "stage/balls/BallPackage.h"

class BallController;
class InGameScene;
class SpriteText;
class AddText;
namespace engine {
class Transform;
struct Sprite;
}  // namespace engine

class BallData : public engine::Behaviour {
  public:
    static constexpr int MaxCount = 100;
    static constexpr const char* kBallTemplate = "Default/Ball";
    /// A ball record's `radius` is twice the ball's radius in the world; the collider gets
    /// radius x kColliderScale, the size the aim guide and the launch clamp reckon with.
    static constexpr float kColliderScale = 0.5f;

    static float SetupMinX();
    static float SetupMaxX();
    static float DefultCenterPosition();

    // ---- events ----------------------------------------------------------------------------
    engine::Event<bool> itemEvent;  // useItem changed
    engine::Event<int> change;      // ball type changed

    // ---- fields ------------------------------------------------------------------------------
    std::string ballTemplate = kBallTemplate;
    engine::Weak<engine::Transform> parent;
    int totalPower = 0;
    engine::Weak<SpriteText> waitText;
    engine::Weak<AddText> addText;
    std::vector<engine::Weak<BallController>> pool;
    int multipCount = 1;
    int addCount = 0;
    int baseCount = 0;
    float stackValue = 1.f;
    int launchCount = 0;
    bool isEnd = true;
    bool isOpeningEvent = true;

    // ---- statics ---------------------------------------------------------------------------------
    /// Default launch point of a ball `pixel` wide: centre of the field, resting on the launch line.
    static engine::Vector2 GetPosition(int pixel);
    static float CleanSpeed();
    /// Line-skip multiplier: 1, 1, 2.6, 3.4, 4.2, then 5 (negative counts too).
    static float getMultipValue(int count);
    /// Colour of ball type `id` carrying `power` units; white without a table.
    static engine::Color GetColor(int id, int power);
    /// Catalogue entry of the player's ball type (a safe default when it is missing).
    static const BallPackage& CurrentPackage();
    /// x limited to the launch range of a ball `pixel` wide.
    static float clampSetupX(float x, int pixel);
    /// Forgets the loaded colour tables (tests).
    static void ResetColorTables();

    // ---- properties --------------------------------------------------------------------------------
    engine::Vector2 setupPoint() const { return m_setupPoint; }
    /// Clamps x to the launch range for the current ball size; y is always the launch line.
    void setSetupPoint(engine::Vector2 v);
    bool useItem() const { return m_useItem; }
    void setUseItem(bool v);
    int waitCount() const { return m_waitCount; }
    void setWaitCount(int v);

    // ---- operations -----------------------------------------------------------------------------------
    /// Counts the next volley and gathers it at `pos`.
    void Use(engine::Vector2 pos);
    /// Fires the volley along the unit direction.
    void Launch(engine::Vector3 direction);
    /// (Re)starts the watch that ends the volley when every ball is home.
    void CheckStatus();
    void ChangeType(int index);
    void StopLaunch();
    void StopAll();
    /// The pooled ball whose object has this instance id, or null.
    BallController* Find(int instanceID) const;
    /// Stops every active ball and glides it to `target` (the recall).
    void Recall(engine::Vector2 target);

    /// Builds the pool at `pos` (when it is empty).
    void create(engine::Vector2 pos);
    /// Counts, distributes and gathers the balls.
    void use(engine::Vector2 pos, int t_multipCount, float m_stackValue);

  protected:
    void OnDestroy() override;

  private:
    engine::Routine launch(engine::Vector3 direction);
    engine::Routine checkStatus();
    engine::Routine usingRoutine(engine::Vector2 pos);
    /// One first-turn bonus display: banner `index` on, the recount, one second.
    engine::Routine bonusStep(int index, engine::Vector2 pos, int t_multipCount, float m_stackValue);
    engine::Transform* container();
    std::shared_ptr<engine::Sprite> currentSprite();
    InGameScene* screen();
    void showWaitText();
    void applyType(BallController* ball, const BallPackage& pack, int type,
                   const std::shared_ptr<engine::Sprite>& sprite);

    engine::Vector2 m_setupPoint{};
    bool m_useItem = false;
    int m_waitCount = 0;
    engine::Coroutine launchRoutine;
    engine::Coroutine checkStatusRoutine;
    engine::Weak<InGameScene> uiScreen;
    std::unordered_map<int, engine::Weak<BallController>> m_byInstance;
};
