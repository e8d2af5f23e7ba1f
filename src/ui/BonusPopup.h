#pragma once
// The gift popup ("BonusPopup"): the hourly gift of 10 rubies and up to three rewarded adverts a
// UTC day worth 10 rubies each, both on the corrected clock (moving the device's date does not
// help). While the clock is not connected neither can be taken.

#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
class UITimer;

class BonusPopup : public UIScreen {
  public:
    static constexpr const char* kName = "BonusPopup";
    static constexpr int kHourGiftRuby = 10;
    static constexpr int kAdvertRuby = 10;
    static constexpr int kGiftIntervalSeconds = 3600;
    /// "Ads left today".
    static constexpr int kAdsLeftText = 21;

    /// Rebuilds the panels from the profile and the clock.
    void refresh();
    /// Takes the hourly gift.
    void rewardedBtnCallback();
    /// Starts a rewarded advert for the advert bonus.
    void adBtnCallback();
    void ExitBtnCallback();
    bool backkey() override;

    bool isRewarded() const { return m_isRewarded; }
    bool hourlyAvailable() const;
    bool advertAvailable() const;
    bool advertButtonUsable() const;
    std::string counterLabel() const;
    engine::Button* giftButton() const { return m_giftButton.get(); }
    engine::Button* adButton() const { return m_adButton.get(); }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Weak<engine::GameObject> m_giftOn, m_giftOff, m_adOn, m_adOff;
    engine::Weak<UITimer> m_giftTimer, m_adTimer;
    engine::Weak<engine::Text> m_counterText;
    engine::Weak<engine::Button> m_giftButton, m_adButton;
    bool m_isRewarded = false;
};
