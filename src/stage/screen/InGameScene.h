#pragma once
// The stage screen "InGameScene_renew": the stage number, the score, the progress bar with its
// three star effects, the lines still above the field, the turn score, the top buttons (gift,
// options, ranking, store, pause) and the bottom bar, whose four panels change with the stage
// status: 0 waiting (items, aim guide, joystick), 1 the volley (recall, fast-forward), 2 aiming
// by drag, 3 the joystick slider. It follows the stage controller through its events and
// re-subscribes every time it is enabled.
//
// The widgets are made by the screen's template (InGameSceneView); this class holds the rules.

#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "profile/Item.h"
#include "stage/GameStatus.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ParticleSystem;
class RectTransform;
class Slider;
class Text;
}  // namespace engine
class ItemButton;

class InGameScene : public UIScreen {
  public:
    static constexpr const char* kName = "InGameScene_renew";
    /// "Score{0}", filled with " " + the score.
    static constexpr int kScoreText = 3004;
    /// Where the star effects on the progress bar light up.
    static constexpr float kStarAt[3] = {0.33f, 0.66f, 1.f};
    /// The preference that keeps the volley's fast-forward (1, 2 or 4).
    static constexpr const char* KEY_FAST_FORWARD = "QRV_FAST_FORWARD";
    static constexpr int kFastForwardSteps[3] = {1, 2, 4};

    // ---- called by the stage flow --------------------------------------------------------------
    /// Progress bar 0..1: a drop jumps, a rise eases over half a second (game time).
    void SetProgress(float fraction);
    /// Shows the turn's score for a second, then adds it to the shown score.
    void AddTurnValue(int turnScore);
    void SetRemainLineText(int lines);
    /// Shows the bottom-bar panel of `status` (and of the input style).
    void DownButtonSetup(GameStatus status);
    /// Kept for the flow's call; the combo is shown by the floating texts.
    void setComboText(int count);
    /// The launcher's bonus banners: 0 the stack bonus, 1 the line-skip bonus.
    void ActiveBonusUI(int index, bool on);

    // ---- buttons -------------------------------------------------------------------------------
    void OnGuideLine(bool isSound);
    void OffGuideLine(bool isSound);
    void OnJoyStick();
    void OffJoyStick();
    void changedSlider();
    /// Recalls the volley.
    void DownBall();
    /// Pauses; when no popup is open, also asks whether to leave the game.
    void Pause();
    void optionBtnCallback();
    void SelectBall();
    void leaderboardBtnCallback();
    void rewardBtnCallback();
    /// The ruby counter's button does nothing.
    void Ruby() {}
    // Item buttons. Undo starts disabled; a turn reached by play enables it, an undo or a
    // continue disables it (one undo per turn, none across a continue). The ball item's button
    // is off while the ball item is armed.
    /// Makes the button of `type` usable or not (and switches its picture).
    void ItemButtonSetting(Item::Type type, bool isActive);
    bool itemButtonActive(Item::Type type) const;
    /// Steps the volley's fast-forward x1 -> x2 -> x4 -> x1 and keeps the choice.
    void FastForwardBtnCallback();
    /// Paused: the pause overlay takes the key (resume). Otherwise as the pause button.
    bool backkey() override;

    // ---- what the screen shows (tests and the bot) -----------------------------------------------
    float progress() const { return m_progress; }
    /// Star effects shown on the progress bar.
    int litStars() const;
    /// The score as the score text shows it (the turn score joins it a second after the turn).
    int shownScore() const { return m_shownScore; }
    int remainLines() const { return m_remainLines; }
    /// 0..3, the bottom-bar panel in view.
    int shownPanel() const { return m_shownPanel; }
    bool isDrawTurnValue() const { return m_isDrawTurnValue; }
    int combo() const { return m_combo; }
    bool bonusShown(int index) const { return index >= 0 && index < 2 && m_bonus[index]; }
    std::string scoreLabel() const;
    std::string stageLabel() const;
    std::string linesLabel() const;
    std::string turnScoreLabel() const;
    bool downButtonActive() const;
    /// The volley's fast-forward (1, 2 or 4).
    static int FastForward();
    bool guideShown() const;
    bool topButtonsUsable() const;

    // ---- widgets (the template fills them in) ----------------------------------------------------
    std::array<engine::Weak<engine::RectTransform>, 4> downSet;
    engine::Weak<engine::Text> remainLineText, scoreText, stageText, turnScoreText, fastForwardText;
    std::array<engine::Weak<engine::Button>, 3> onGuideLineButtons, offGuideLineButtons;
    /// The item buttons of the bottom bar, Item::Type order (any may be null).
    std::array<engine::Weak<ItemButton>, 4> itemButtons;
    std::array<engine::Weak<engine::RectTransform>, 4> itemSlots;
    engine::Weak<engine::Button> cancelButton, onJoystickButton, offJoystickButton, bonusButton, optionButton,
        rankingButton, storeButton, downButton, pauseButton, fastForwardButton;
    engine::Weak<engine::Image> progressImage;
    std::array<engine::Weak<engine::Image>, 3> starImages;
    std::array<engine::Weak<engine::ParticleSystem>, 3> starParticle;
    engine::Weak<engine::Slider> slider;
    engine::Weak<engine::ParticleSystem> scoreParticle;
    engine::Weak<engine::GameObject> scoreObject, pausePanel;
    std::array<engine::Weak<engine::GameObject>, 2> bonusBanners;
    engine::Vector2 resolution{720.f, 1280.f};
    /// Where a panel sits in view and out of it (anchored position in the bottom bar).
    engine::Vector2 panelInView{0.f, 0.f};
    engine::Vector2 panelOutOfView{0.f, -11350.f};

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    /// Labels that change with the shown values; the look refreshes its own parts.
    virtual void refresh();
    /// Places bottom-bar panel `index` in view and the others out of it.
    void showPanel(int index);

    float m_progress = 0.f;
    int m_shownScore = 0;
    int m_remainLines = 0;
    int m_combo = 0;
    bool m_bonus[2] = {false, false};
    int m_shownPanel = 0;
    bool m_isDrawTurnValue = false;
    float m_preProgress = 1.f;

  public:
    // Event handlers (subscribed while the screen is enabled).
    void changeTurn(int turn, bool isUndo);
    void changeEvent(GameStatus status);
    void continuedEvent();
    void changeScoreEvent(int score);
    void ballItemEvent(bool isUsing);
    void OnLeaderboardInitializedEvent();

  private:
    bool leaderboardsReady() const;
    void setTopButtons(bool usable);
    void followStars();
    void applyFastForward();
    engine::Routine progressRoutine(float from, float to);
    engine::Routine turnValueRoutine(int score);

    std::array<bool, 4> m_itemActive = {true, true, true, false};
    engine::Coroutine m_progressRoutine;
    int m_appliedFastForward = 1;
};
