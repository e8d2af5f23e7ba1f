#pragma once
// The one bridge from game code to the platform's advert, consent, cross-promotion, sharing and
// store-page services: numbered messages in, results back through events.

#include <functional>
#include <string>

#include "app/SceneService.h"
#include "engine/core/Event.h"

enum class MESSAGE : int32_t {
    YOUTUBE = 0,
    FACEBOOK = 1,
    HELP = 2,
    SHARE = 3,
    MOREGAME = 4,
    AD_MIDDLE_SHOW = 5,
    AD_MIDDLE_HIDE = 6,
    AD_BANNER_SHOW = 7,
    AD_BANNER_HIDE = 8,
    AD_FULL = 9,
    AD_REWARD_SHOW = 10,
    AD_REWARD_RECEIVE = 11,
    AD_REWARD_READY = 12,
    REVIEW = 13,
    WITHDRAWAL = 14,
    PRIVACY_POLICY = 15,
};

class Adapter : public SceneService<Adapter> {
  public:
    static constexpr const char* kObjectName = "Adapter";

    bool IsADInitialized = false;
    std::string currentRewardAdCase;
    engine::Event<> AdRewardLoadedEvent;
    engine::Event<> AdRewardReceivedEvent;
    engine::Event<> AdInterstitialClosedEvent;
    engine::Event<> AdRewardSendEvent;

    void Send(MESSAGE type);
    void Send(MESSAGE type, const std::string& str);
    void Send(MESSAGE type, std::function<void()> callback);

    /// Whether the banner was last asked to show (for tests and the advert stand-in).
    bool bannerShown() const { return m_banner; }

  private:
    bool m_banner = false;
    bool m_middle = false;
};
