#pragma once
// The result popup ("GameResult"), opened by the stage flow when a stage is cleared and by the
// fail popup's exit button after a failure. A clear shows the stars earned (a lit star with its
// burst per star, the earlier best as unlit ones), records them, and on a first clear (the stage
// is the player's current stage) moves the player on, grants the stage-1 gift and the star-step
// rubies and fills the step gauge. A failure shows no stars and only the retry button. Next and
// retry restart the play scene on the next or the same stage; each button acts once.

#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

class UserManager;

class ResultPopup : public UIScreen {
  public:
    static constexpr const char* kName = "GameResult";
    static constexpr const char* LABEL_ART = "Art";
    /// Rubies of the first clear of stage 1.
    static constexpr int kFirstGiftRuby = 500;

    // ---- what the popup shows (tests and the bot read these) ----------------------------------
    bool isClear() const { return m_isClear; }
    bool isFirstClear() const { return m_isFirstClear; }
    /// Stars shown lit.
    int litStars() const;
    /// Stars shown at all (lit, or unlit for the earlier best).
    int shownStars() const;
    bool nextShown() const;
    bool retryShown() const;
    bool rewardBoxShown() const;
    /// The score line (empty while hidden).
    std::string scoreLabel() const;
    float gauge() const;
    /// The result routine has run to its end.
    bool isSettled() const { return m_settled; }
    engine::Button* nextButton() const { return m_nextButton.get(); }
    engine::Button* retryButton() const { return m_retryButton.get(); }
    std::string nextStageLabel() const;
    bool artLabelShown() const;

    // ---- actions ------------------------------------------------------------------------------
    void NextBtnCallback();
    void RetryBtnCallback();
    /// Does nothing: the popup leaves only through its buttons.
    bool backkey() override { return true; }

    /// The popup's template: the object named "GameResult" under `parent`.
    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;

  private:
    void openFailed();
    void openCleared();
    /// A cleared normal stage's scores: on a first clear the weekly blocks (after the stars when
    /// they rose), otherwise the stars when they rose above `best`.
    void submitRankings(UserManager& user, int best) const;
    /// The platform achievement of `stage`, for the stages that have one.
    static void unlockAchievement(int stage);
    engine::Routine resultRoutine();
    engine::Routine gaugeRoutine(float from, float to);
    void setGauge(float fill);
    /// Leaves for `stage` through the scene change (with an interstitial when one is due).
    void leave(int stage);

    int m_stage = 0;
    int m_star = 0;
    int m_stepReward = 0;
    bool m_isClear = false;
    bool m_isFirstClear = false;
    bool isBtnClick = false;
    bool m_settled = false;

    engine::Weak<engine::GameObject> blindObject, rewardBox, FXClearText, nextlabelImage;
    engine::Weak<engine::Button> m_nextButton, m_retryButton, m_rubyButton;
    engine::Weak<engine::Text> f_stageText, stageText, v_nextStageText, rewardText, labelText, m_titleText,
        m_rubyAmount;
    /// The stage's score, shown where the reward box would be when it is hidden (a replay or a
    /// failed stage).
    engine::Weak<engine::Text> m_scoreText;
    std::array<engine::Weak<engine::Image>, 3> starImages, disableStarImages;
    std::array<engine::Weak<engine::ParticleSystem>, 3> FXStars;
    engine::Weak<engine::Image> gaugeImage;
    engine::Color artColor = engine::Color::FromRGBA8(255, 120, 200);
};
