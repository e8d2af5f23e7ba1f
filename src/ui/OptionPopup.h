#pragma once
// The option popup ("OptionPopup"), the in-stage settings: the sound effects and music switches,
// the ball speed, the colour-blind block palette and the larger text (each applied at once and
// kept), stage selection, retry, language, information, and the more-games, share, review and
// community links; the version and bundle of the build at its foot.

#include <functional>

#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class LoadingPanel;

class OptionPopup : public UIScreen {
  public:
    static constexpr const char* kName = "OptionPopup";
    static constexpr int TEXT_INDEX_TITLE_RETRY = 6008;
    static constexpr int TEXT_INDEX_MAIN_RETRY = 3001;
    static constexpr const char* kBuildTable = "ScriptableDatas/BuildRuntimeInfoSettings.asset";

    /// The ball-speed preference: 1 asks for faster balls (the speed popup stores it).
    static constexpr const char* KEY_BALL_SPEED = "QRV_BALL_SPEED";

    void ExitBtnCallback();
    void StageBtnCallback();
    void RetryBtnCallback();
    void EffectBtnCallback();
    void MusicBtnCallback();
    void SpeedBtnCallback();
    void ColorBlindBtnCallback();
    void LargeTextBtnCallback();
    void MoreGameBtnCallback();
    void ShareBtnCallback();
    void ReviewBtnCallback();
    void CommunityBtnCallback();
    void LanguageBtnCallback();
    void InformationBtnCallback();
    bool backkey() override;

    std::string versionLabel() const;
    std::string bundleLabel() const;
    bool effectShownOn() const { return m_effectOn; }
    bool musicShownOn() const { return m_musicOn; }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;

  private:
    void refresh();
    struct Switch {
        engine::Weak<engine::Image> back;
        engine::Weak<engine::Text> state;
    };
    void showSwitch(const Switch& s, bool on);

    Switch m_effect, m_music, m_speed, m_colorBlind, m_largeText;
    engine::Weak<engine::Text> stageText, versionText, bundleText;
    engine::Weak<LoadingPanel> loadpanel;
    bool m_effectOn = true;
    bool m_musicOn = true;
};
