/*
 * Simulates adverts with stored due times instead of timers: Start and scheduleLoad record when
 * something falls due, and PreUpdate compares those moments with the clock. The interstitial and
 * rewarded slots each move from Loading to Loaded to Showing, and closePanel sends them back to
 * Loading. Both kinds share one panel, so one on screen blocks the other, and m_showingRewarded
 * tells closePanel which slot to reload.
 */
#include "platform/AdvertService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "platform/Settings.h"
#include "platform/VendorPanel.h"

namespace {
constexpr const char* kInterUnit = "local-inter";
constexpr const char* kRewardUnit = "local-rewarded";
constexpr const char* kBannerUnit = "local-banner";
constexpr const char* kMRecUnit = "local-mrec";
const engine::Color kAccent = engine::Color::FromRGBA8(255, 170, 51);
// The standard sizes in device-independent points, drawn 1.5 canvas units a point (a 480-point
// wide phone across the 720-unit reference): the banner then fits below the stage's item bar.
constexpr float kUnitsPerPoint = 1.5f;
constexpr float kBannerWidth = 320.f * kUnitsPerPoint;
constexpr float kBannerHeight = 50.f * kUnitsPerPoint;
constexpr float kMRecWidth = 300.f * kUnitsPerPoint;
constexpr float kMRecHeight = 250.f * kUnitsPerPoint;

// A negative, NaN or infinite setting gives the fallback, while 0 is kept. NaN needs the isfinite
// test because NaN < 0 is false.
float nonNegative(const char* key, float fallback) {
    float v = Settings::GetFloat(key, fallback);
    if (!std::isfinite(v) || v < 0.f) {
        engine::Log::Warning("AdvertService - setting {0} must be 0 or more; {1} used", key, fallback);
        return fallback;
    }
    return v;
}
}  // namespace

AdvertService::AdvertService(engine::Application&) : m_config(ConfigFromSettings()) {}

AdvertService::~AdvertService() = default;

AdvertService* AdvertService::Get() {
    engine::Application* app = engine::Application::Current();
    return app ? &app->GetSystem<AdvertService>() : nullptr;
}

AdvertService::Config AdvertService::ConfigFromSettings() {
    Config c;
    c.startSeconds = nonNegative("advertStartSeconds", c.startSeconds);
    c.loadSeconds = nonNegative("advertLoadSeconds", c.loadSeconds);
    c.fillRate = std::min(nonNegative("advertFillRate", c.fillRate), 1.f);
    c.retrySeconds = nonNegative("advertRetrySeconds", c.retrySeconds);
    c.rewardedSeconds = nonNegative("advertRewardedSeconds", c.rewardedSeconds);
    c.revenue = nonNegative("advertRevenue", static_cast<float>(c.revenue));
    return c;
}

double AdvertService::now() {
    return engine::Time::realtimeAsDouble();
}

// m_listener doubles as the mark that Start has run, so a null argument is replaced by a plain
// AdvertListener whose callbacks do nothing. This also lets the other methods call it unchecked
// once m_started is set. A listener passed in a later call is dropped.
void AdvertService::Start(std::shared_ptr<AdvertListener> listener, bool hasConsent) {
    ++m_startCalls;
    m_consent = hasConsent;
    if (m_listener) return;
    m_listener = listener ? std::move(listener) : std::make_shared<AdvertListener>();
    m_startAt = now() + m_config.startSeconds;
    engine::Log::Info("AdvertService - starting ({0} consent)", hasConsent ? "with" : "without");
}

void AdvertService::SetConsent(bool hasConsent) {
    m_consent = hasConsent;
}

AdRevenueInfo AdvertService::revenue(const char* format, const std::string& placement) const {
    AdRevenueInfo info;
    info.revenue = m_config.revenue;
    info.networkName = kNetworkName;
    info.adFormat = format;
    info.placement = placement;
    // Copied into a string so that == compares characters, not pointers. A format that matches
    // none of the three names gets the banner unit.
    std::string f = format;
    info.adUnitIdentifier = f == "INTER"      ? kInterUnit
                            : f == "REWARDED" ? kRewardUnit
                            : f == "MREC"     ? kMRecUnit
                                              : kBannerUnit;
    return info;
}

void AdvertService::ShowBanner() {
    // A repeated call while the banner is up does not pay again; HideBanner clears the flag, so
    // the next show pays anew.
    if (!m_started || m_banner) return;
    m_banner = true;
    m_bannerView =
        VendorPanel::OpenView(kBannerView, kBannerWidth, kBannerHeight, VendorPanel::Place::Bottom, kAccent)
            .root;
    m_listener->OnBannerRevenuePaid(revenue("BANNER", "banner"));
}

void AdvertService::HideBanner() {
    m_banner = false;
    VendorPanel::Close(m_bannerView.get());
    m_bannerView.reset();
}

void AdvertService::ShowMRec() {
    if (!m_started || m_mrec) return;
    m_mrec = true;
    m_mrecView =
        VendorPanel::OpenView(kMRecView, kMRecWidth, kMRecHeight, VendorPanel::Place::Middle, kAccent).root;
    m_listener->OnMRecRevenuePaid(revenue("MREC", "mrec"));
}

void AdvertService::HideMRec() {
    m_mrec = false;
    VendorPanel::Close(m_mrecView.get());
    m_mrecView.reset();
}

void AdvertService::ShowInterstitial(const std::string& placement) {
    if (!m_started) return;
    // Even a loaded advert is refused while a panel of either kind is open; its slot stays Loaded
    // for a later call. Before the service has started, the call returns without a callback.
    if (m_inter.state != Slot::Loaded || panel()) {
        m_listener->OnInterstitialDisplayFailed();
        return;
    }
    m_inter.state = Slot::Showing;
    m_placement = placement;
    openPanel(false);
    m_listener->OnInterstitialDisplayed();
    m_listener->OnInterstitialRevenuePaid(revenue("INTER", placement));
}

void AdvertService::ShowRewarded(const std::string& placement) {
    if (!m_started) return;
    if (m_reward.state != Slot::Loaded || panel()) {
        m_listener->OnRewardedAdDisplayFailed();
        return;
    }
    m_reward.state = Slot::Showing;
    m_placement = placement;
    m_earned = false;
    m_rewardAt = now() + m_config.rewardedSeconds;
    openPanel(true);
    m_listener->OnRewardedAdDisplayed();
    m_listener->OnRewardedAdRevenuePaid(revenue("REWARDED", placement));
}

float AdvertService::rewardedSecondsLeft() const {
    if (!m_showingRewarded || m_earned) return 0.f;
    return static_cast<float>(std::max(0.0, m_rewardAt - now()));
}

void AdvertService::openPanel(bool rewarded) {
    m_showingRewarded = rewarded;
    VendorPanel::Parts parts =
        VendorPanel::Open(rewarded ? kRewardedPanel : kInterstitialPanel, VendorText::AdvertTitle,
                          rewarded ? VendorText::RewardCountdown : VendorText::AdvertBody,
                          {{kCloseButton, VendorText::Close, [this] { closePanel(); }}}, kAccent);
    m_panel = parts.root;
    m_panelBody = parts.body;
    if (rewarded && parts.body)
        parts.body->text =
            VendorPanel::Say(VendorText::RewardCountdown, parts.body,
                             std::to_string(static_cast<int>(std::ceil(m_config.rewardedSeconds))));
}

// Does nothing once the panel is gone, so a repeated press cannot report the closing twice.
// Clearing m_showingRewarded also stops the countdown in PreUpdate.
void AdvertService::closePanel() {
    engine::GameObject* root = panel();
    if (!root) return;
    VendorPanel::Close(root);
    // Cleared before the callback, so panel() is already null when the listener hears of the
    // closing. The closed slot is still Showing at that point and reloads only afterwards.
    m_panel.reset();
    m_panelBody.reset();
    if (m_showingRewarded) {
        m_showingRewarded = false;
        m_listener->OnRewardedAdHidden();
        scheduleLoad(m_reward, m_config.loadSeconds);
    } else {
        m_listener->OnInterstitialHidden();
        scheduleLoad(m_inter, m_config.loadSeconds);
    }
}

void AdvertService::scheduleLoad(Slot& slot, float seconds) {
    slot.state = Slot::Loading;
    slot.dueAt = now() + seconds;
}

void AdvertService::finishLoad(Slot& slot, bool rewarded) {
    std::uniform_real_distribution<float> draw(0.f, 1.f);
    // At a rate of 1 no number is drawn and the load succeeds. Otherwise the draw must fall below
    // the rate: at 0.25 a draw of 0.1 fills and 0.6 does not.
    bool filled = m_config.fillRate >= 1.f || draw(m_fill) < m_config.fillRate;
    if (!filled) {
        // The slot goes back to Loading before the callback, and PreUpdate returns here when the
        // retry falls due, with no limit on tries.
        scheduleLoad(slot, m_config.retrySeconds);
        rewarded ? m_listener->OnRewardedAdLoadFailed() : m_listener->OnInterstitialLoadFailed();
        return;
    }
    slot.state = Slot::Loaded;
    rewarded ? m_listener->OnRewardedAdLoaded() : m_listener->OnInterstitialLoaded();
}

void AdvertService::PreUpdate() {
    if (!m_listener) return;
    const double t = now();
    if (!m_started) {
        if (t < m_startAt) return;
        // Set before OnSdkInitialized so that the listener can show a banner or medium rectangle
        // from inside that callback.
        m_started = true;
        scheduleLoad(m_inter, m_config.loadSeconds);
        scheduleLoad(m_reward, m_config.loadSeconds);
        m_listener->OnSdkInitialized();
    }
    if (m_inter.state == Slot::Loading && t >= m_inter.dueAt) finishLoad(m_inter, false);
    if (m_reward.state == Slot::Loading && t >= m_reward.dueAt) finishLoad(m_reward, true);
    if (m_showingRewarded && !m_earned) {
        if (t >= m_rewardAt) {
            m_earned = true;
            if (engine::Text* body = m_panelBody.get())
                body->text = VendorPanel::Say(VendorText::RewardEarned, body);
            m_listener->OnRewardedAdReceivedReward();
        } else if (engine::Text* body = m_panelBody.get()) {
            // Rounded up: 4.2 seconds left shows 5 and 0.3 shows 1, so 0 does not appear while the
            // reward is pending.
            body->text = VendorPanel::Say(VendorText::RewardCountdown, body,
                                          std::to_string(static_cast<int>(std::ceil(m_rewardAt - t))));
        }
    }
}
