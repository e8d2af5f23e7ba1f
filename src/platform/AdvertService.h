#pragma once
// The advert wrapper: banner, medium rectangle, interstitial and rewarded adverts, reporting
// through a listener exactly as the mediation service does.
//
// This build carries a local stand-in that really works. Start() starts the service after
// `startSeconds`; then one interstitial and one rewarded advert each "load" after `loadSeconds`
// (a load succeeds with probability `fillRate`, else it fails and is tried again after
// `retrySeconds`). Showing a loaded interstitial opens a full-screen panel with a close button;
// a rewarded advert opens a panel that counts down `rewardedSeconds` and then earns its reward
// (closing it early earns nothing). Each shown advert pays `revenue` US dollars; closing one loads
// the next. A shown banner is a strip along the bottom edge of the screen (the 320 x 50 banner,
// below the stage's item bar), a shown medium rectangle a 300 x 250 card in
// the middle; each pays when shown and goes when hidden. All times are real seconds; callbacks
// run on the main thread, inside the frame.
//
// The numbers come from the settings ("advertStartSeconds", "advertLoadSeconds",
// "advertFillRate", "advertRetrySeconds", "advertRewardedSeconds", "advertRevenue"); tests set
// them with Configure.

#include <memory>
#include <random>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Weak.h"

namespace engine {
class Application;
class GameObject;
class Text;
}  // namespace engine

/// What a revenue report carries.
struct AdRevenueInfo {
    double revenue = 0.0;  ///< US dollars
    std::string networkName;
    std::string adUnitIdentifier;
    std::string adFormat;  ///< "BANNER", "MREC", "INTER", "REWARDED"
    std::string placement;
};

/// The callbacks of the advert service. Every one is optional.
class AdvertListener {
  public:
    virtual ~AdvertListener() = default;
    virtual void OnSdkInitialized() {}
    virtual void OnRewardedAdLoaded() {}
    virtual void OnRewardedAdLoadFailed() {}
    virtual void OnRewardedAdDisplayed() {}
    virtual void OnRewardedAdDisplayFailed() {}
    virtual void OnRewardedAdClicked() {}
    virtual void OnRewardedAdReceivedReward() {}
    virtual void OnRewardedAdHidden() {}
    virtual void OnRewardedAdRevenuePaid(const AdRevenueInfo&) {}
    virtual void OnInterstitialLoaded() {}
    virtual void OnInterstitialLoadFailed() {}
    virtual void OnInterstitialDisplayed() {}
    virtual void OnInterstitialDisplayFailed() {}
    virtual void OnInterstitialHidden() {}
    virtual void OnInterstitialRevenuePaid(const AdRevenueInfo&) {}
    virtual void OnBannerLoaded() {}
    virtual void OnBannerExpanded() {}
    virtual void OnBannerCollapsed() {}
    virtual void OnBannerRevenuePaid(const AdRevenueInfo&) {}
    virtual void OnMRecLoaded() {}
    virtual void OnMRecRevenuePaid(const AdRevenueInfo&) {}
};

class AdvertService : public engine::EngineSystem {
  public:
    static constexpr const char* kInterstitialPanel = "AdvertInterstitial";
    static constexpr const char* kRewardedPanel = "AdvertRewarded";
    static constexpr const char* kCloseButton = "AdvertCloseButton";
    static constexpr const char* kBannerView = "AdvertBanner";
    static constexpr const char* kMRecView = "AdvertMRec";
    static constexpr const char* kNetworkName = "LocalHouseAds";

    struct Config {
        float startSeconds = 0.5f;
        float loadSeconds = 1.f;
        /// Chance that a load succeeds, 0 to 1.
        float fillRate = 1.f;
        float retrySeconds = 5.f;
        float rewardedSeconds = 5.f;
        /// US dollars per shown advert.
        double revenue = 0.002;
    };

    explicit AdvertService(engine::Application& app);
    ~AdvertService() override;
    /// The service of the running application (created on first use); null without one.
    static AdvertService* Get();
    /// The settings' numbers (defaults above for missing or bad ones).
    static Config ConfigFromSettings();
    /// Replaces the numbers; loads already under way keep their times.
    void Configure(const Config& config) { m_config = config; }
    const Config& config() const { return m_config; }

    /// Starts the service once; later calls only change the consent. The listener is kept.
    void Start(std::shared_ptr<AdvertListener> listener, bool hasConsent);
    void SetConsent(bool hasConsent);
    bool isStarted() const { return m_started; }
    bool isStarting() const { return m_listener != nullptr; }
    bool hasConsent() const { return m_consent; }
    /// Calls of Start in this run.
    int startCalls() const { return m_startCalls; }

    void ShowBanner();
    void HideBanner();
    bool isBannerShowing() const { return m_banner; }
    void ShowMRec();
    void HideMRec();
    bool isMRecShowing() const { return m_mrec; }
    /// The banner's and the medium rectangle's views on screen, or null.
    engine::GameObject* bannerView() const { return m_bannerView.get(); }
    engine::GameObject* mrecView() const { return m_mrecView.get(); }

    bool IsInterstitialReady() const { return m_inter.state == Slot::Loaded; }
    /// Shows the interstitial when one is loaded; otherwise reports a display failure.
    void ShowInterstitial(const std::string& placement);
    bool IsRewardedReady() const { return m_reward.state == Slot::Loaded; }
    /// Shows the rewarded advert when one is loaded; otherwise reports a display failure.
    void ShowRewarded(const std::string& placement);
    /// The advert panel on screen, or null.
    engine::GameObject* panel() const { return m_panel.get(); }
    /// Real seconds the rewarded advert still counts down (0 once earned or when none is shown).
    float rewardedSecondsLeft() const;

    void PreUpdate() override;

  private:
    struct Slot {
        enum State { Idle, Loading, Loaded, Showing } state = Idle;
        double dueAt = 0.0;
    };
    void scheduleLoad(Slot& slot, float seconds);
    void finishLoad(Slot& slot, bool rewarded);
    AdRevenueInfo revenue(const char* format, const std::string& placement) const;
    void openPanel(bool rewarded);
    void closePanel();
    static double now();

    Config m_config;
    std::shared_ptr<AdvertListener> m_listener;
    bool m_started = false;
    bool m_consent = false;
    int m_startCalls = 0;
    double m_startAt = 0.0;
    bool m_banner = false;
    bool m_mrec = false;
    Slot m_inter, m_reward;
    std::string m_placement;
    bool m_showingRewarded = false;
    bool m_earned = false;
    double m_rewardAt = 0.0;
    engine::Weak<engine::GameObject> m_panel;
    engine::Weak<engine::GameObject> m_bannerView;
    engine::Weak<engine::GameObject> m_mrecView;
    engine::Weak<engine::Text> m_panelBody;
    std::mt19937 m_fill{20240611u};
};
