#pragma once
// The one bridge from game code to the platform's advert, consent, cross-promotion, sharing and
// store-page services: numbered messages in, results back through events. It also changes scenes
// for the game (optionally after an interstitial advert) and runs the privacy-consent flow that
// decides how the advert service starts.
//
// One instance, created on first use and kept across scene loads. Everything runs on the main
// thread; advert callbacks arrive inside the frame through the advert listener.

#include <functional>
#include <memory>
#include <string>

#include "app/SceneService.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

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
    /// The scene loaded when the cross-promotion page closes after a plain Send(MOREGAME).
    static constexpr const char* kMoreScene = "MoreScene";
    /// Real seconds between sending AD_FULL and the scene change.
    static constexpr float kAdFullWaitSeconds = 0.5f;
    /// Frames Receive waits before raising the game's events.
    static constexpr int kReceiveFrames = 2;
    /// The product name shared as the title of SHARE.
    static constexpr const char* kProductName = "Brick Volley";

    /// True once the advert service reported that it started; stays true.
    bool IsADInitialized = false;
    /// The place of the last rewarded request (Send(AD_REWARD_SHOW, place)).
    std::string currentRewardAdCase;
    /// A rewarded advert is ready.
    engine::Event<> AdRewardLoadedEvent;
    /// The player earned the reward; holds at most the one handler of Send(AD_REWARD_RECEIVE, cb).
    engine::Event<> AdRewardReceivedEvent;
    /// Declared for the game's screens; never raised.
    engine::Event<> AdInterstitialClosedEvent;
    engine::Event<> AdRewardSendEvent;

    /// The message table: pages, sharing, the cross-promotion page, adverts.
    void Send(MESSAGE type);
    /// MOREGAME with the scene to load when the page closes (empty: nothing happens);
    /// AD_REWARD_SHOW with its place. Other messages: nothing.
    void Send(MESSAGE type, const std::string& str);
    /// AD_REWARD_RECEIVE: `callback` becomes the one handler of AdRewardReceivedEvent. Other
    /// messages, or no callback: nothing.
    void Send(MESSAGE type, std::function<void()> callback);
    /// An advert result into the game: two frames later the "AD" analytics event, then
    /// AdRewardReceivedEvent (AD_REWARD_RECEIVE) or AdRewardLoadedEvent (AD_REWARD_READY).
    void Receive(MESSAGE type);

    /// Leaves the current scene for `name`: the stage flow goes inactive, a running stage's item
    /// use is reported, the time scale returns to 1, then (with `isShowAd` after AD_FULL and
    /// kAdFullWaitSeconds of real time) the screen manager changes scene. A request made while one
    /// is under way is dropped.
    void ChangeScene(const std::string& name, bool isShowAd);
    /// A scene change is under way.
    bool isWaitingChanged() const { return _isWaitingChanged; }

    /// The privacy-consent flow: the consent wrapper's privacy options, the advert service started
    /// when they answer true, then `onResult` in every case.
    void UMPInit(std::function<void()> onResult);
    /// Starts the advert service with the consent that applies (inside the economic area: the
    /// purpose-consent string begins with '1').
    void GetTcfStringCheck();
    /// The information popup's privacy button: the consent form again, then its consent passed to
    /// the advert service; `done` after that.
    void ShowConsentForm(std::function<void()> done = {});
    /// The consent a purpose-consent string gives: its first character is '1'.
    static bool ConsentOf(const std::string& purposeConsents) {
        return !purposeConsents.empty() && purposeConsents.front() == '1';
    }

  protected:
    void OnDestroy() override;

  private:
    engine::Routine changeSceneRoutine(std::string name, bool isShowAd);
    engine::Routine receiveRoutine(MESSAGE type);
    void showMorePage(const std::string& scene);
    void reportItemUse();

    bool _isWaitingChanged = false;
};
