#pragma once
// The look of the stage screen "InGameScene_renew": the stage number, the score and the progress
// bar with its star marks (the second star at 58 %, the third at 100 %) in the top bar; the
// turn and the lines still above the field under it; the balls of the next volley, the down
// (recall) button and the pause button around the field; and the pause overlay the stage
// controller shows while paused. Built from the engine's UI widgets on a canvas drawn by the
// main camera, so it letterboxes with the field; nothing of it lies over the playfield, where
// a touch must reach the aiming.
//
// Keys: Space recalls the volley like the down button; Escape comes here as the back key and
// pauses, or resumes when paused.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "stage/screen/InGameScene.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

class InGameSceneView : public InGameScene {
  public:
    static constexpr const char* kDownButtonName = "DownButton";
    static constexpr const char* kPauseButtonName = "PauseButton";
    static constexpr const char* kPausePanelName = "PausePanel";
    /// Progress at which the second and third stars are earned (the first comes with any clear).
    static constexpr float kSecondStar = 0.58f;
    static constexpr float kThirdStar = 1.f;

    /// The screen's template: its object (named "InGameScene_renew") under `parent`.
    static engine::GameObject* Build(engine::Transform* parent);

    /// Pauses, or resumes when paused; always handled.
    bool backkey() override;
    /// The pause button.
    void Pause();
    /// The down button and Space: recall the volley.
    void DownBall();

    // What the screen shows (for tests and the bot).
    std::string scoreLabel() const;
    std::string stageLabel() const;
    std::string linesLabel() const;
    std::string ballsLabel() const;
    int litStars() const { return m_litStars; }
    bool downButtonInteractable() const;

  protected:
    void Start() override;
    void Update() override;
    void refresh() override;

  private:
    /// A picture and the colour it is drawn in (white for the generated atlas art, a tint for
    /// the plain shapes that stand in for it).
    struct Look {
        std::shared_ptr<engine::Sprite> sprite;
        engine::Color color;
    };
    struct Art;
    void buildTopBar(const Art& art);
    void buildBottomBar(const Art& art);
    void buildPausePanel(const Art& art);
    void bindPausePanel();
    static void apply(engine::Image* image, const Look& look);

    engine::Weak<engine::Text> m_stage, m_score, m_turn, m_lines, m_balls, m_hint;
    engine::Weak<engine::Image> m_progressFill, m_downBack;
    engine::Weak<engine::CanvasGroup> m_downGroup;
    Look m_starOn, m_starOff, m_downOn, m_downOff;
    std::array<engine::Weak<engine::Image>, 3> m_stars;
    engine::Weak<engine::Button> m_down, m_pause;
    engine::Weak<engine::GameObject> m_pausePanel;
    int m_litStars = -1;
    int m_shownTurn = -1;
    int m_shownBalls = -1;
    int m_shownStage = -1;
    float m_shownProgress = -1.f;
    int m_shownDown = -1;
};
