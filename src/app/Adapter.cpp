/*
 * Turns the game's messages into calls on the advert, consent, web page and device services, and
 * brings advert results back as events. The consent flow starts the advert service with a
 * Listener, whose callbacks reach the Adapter through its instance. Earned rewards pass through a
 * short coroutine that reports analytics and then raises the event, while a loaded advert raises
 * its event directly. Scene changes run in another coroutine, guarded by one flag so that they
 * cannot overlap. Services and hooks are looked up when needed and may be absent, so most steps
 * check for them first.
 */
#include "app/Adapter.h"

#include <utility>

#include "app/AnalyticsUtility.h"
#include "app/AppHooks.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "platform/AdvertService.h"
#include "platform/ConsentService.h"
#include "platform/CrossPromotion.h"
#include "platform/DeviceTools.h"
#include "platform/PlayerPrefs.h"
#include "platform/Settings.h"
#include "platform/WebPage.h"

namespace {
// Preference counters of the advert statistics (the profile's key table names them too).
constexpr const char* kRewardCount = "STAT_AD_REWARD_COUNT";
constexpr const char* kInterCount = "STAT_AD_INTER_COUNT";

// A counter that was never stored reads as 0, so the first call writes 1.
void addToCounter(const char* key) {
    PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
}

/// The advert service's callbacks into the game.
class Listener : public AdvertListener {
  public:
    // The advert service holds the listener, so a callback can come when no Adapter exists; each
    // one that needs the Adapter checks for it. This flag is what lets the banner and MRec
    // messages through in Send.
    void OnSdkInitialized() override {
        if (Adapter* a = Adapter::Instance()) a->IsADInitialized = true;
    }
    void OnRewardedAdLoaded() override {
        if (Adapter* a = Adapter::Instance()) a->AdRewardLoadedEvent.Invoke();
    }
    // Counts first, so the analytics event that Receive sends some frames later already includes
    // this reward. The count goes up even without an Adapter.
    void OnRewardedAdReceivedReward() override {
        addToCounter(kRewardCount);
        if (Adapter* a = Adapter::Instance()) a->Receive(MESSAGE::AD_REWARD_RECEIVE);
    }
    void OnInterstitialHidden() override { addToCounter(kInterCount); }
    void OnRewardedAdRevenuePaid(const AdRevenueInfo& info) override { paid(info); }
    void OnInterstitialRevenuePaid(const AdRevenueInfo& info) override { paid(info); }
    void OnBannerRevenuePaid(const AdRevenueInfo& info) override { paid(info); }

  private:
    // Each payment is reported twice, once under its advert unit's identifier and once without it.
    static void paid(const AdRevenueInfo& info) {
        AnalyticsUtility::SendADEvent(info.adUnitIdentifier, info);
        AnalyticsUtility::SendADEvent(info);
    }
};

std::string packageIdentifier() {
    return Settings::GetString("packageIdentifier");
}
}  // namespace

// Drops the subscribed handlers before the base class finishes, so none of them can be called
// through these events afterwards.
void Adapter::OnDestroy() {
    AdRewardLoadedEvent.Clear();
    AdRewardReceivedEvent.Clear();
    AdInterstitialClosedEvent.Clear();
    AdRewardSendEvent.Clear();
    SceneService::OnDestroy();
}

// Banner and MRec calls wait for IsADInitialized. The interstitial asks for readiness instead, and
// the rewarded advert needs just the service.
void Adapter::Send(MESSAGE type) {
    AdvertService* ads = AdvertService::Get();
    switch (type) {
        case MESSAGE::YOUTUBE:
        case MESSAGE::FACEBOOK:  // the option popup opens the social page through the device tools
        case MESSAGE::AD_REWARD_RECEIVE:
        case MESSAGE::AD_REWARD_READY:
            break;
        case MESSAGE::HELP:
            WebPage::Open(Settings::GetString("helpUrl"));
            break;
        case MESSAGE::SHARE:
            DeviceTools::Share(kProductName, packageIdentifier());
            break;
        case MESSAGE::MOREGAME:
            showMorePage(kMoreScene);
            break;
        case MESSAGE::AD_MIDDLE_SHOW:
            if (IsADInitialized && ads) ads->ShowMRec();
            break;
        case MESSAGE::AD_MIDDLE_HIDE:
            if (IsADInitialized && ads) ads->HideMRec();
            break;
        case MESSAGE::AD_BANNER_SHOW:
            if (IsADInitialized && ads) ads->ShowBanner();
            break;
        case MESSAGE::AD_BANNER_HIDE:
            if (IsADInitialized && ads) ads->HideBanner();
            break;
        // Nothing is shown when no interstitial is ready, and the sender is not told; a scene
        // change that asked for one carries on after its wait.
        case MESSAGE::AD_FULL:
            if (ads && ads->IsInterstitialReady()) ads->ShowInterstitial("interstitial");
            break;
        case MESSAGE::AD_REWARD_SHOW:
            // The place stays set from the last Send with a place, so a plain message reuses it;
            // "rewarded" serves until one has been given.
            if (ads) ads->ShowRewarded(currentRewardAdCase.empty() ? "rewarded" : currentRewardAdCase);
            break;
        case MESSAGE::REVIEW:
            if (DeviceTools::IsGameServicesPlatform()) {
                std::string id = packageIdentifier();
                // The identifier goes straight into the page address, so one that fails this check
                // opens nothing.
                if (CrossPromotion::IsPlainIdentifier(id))
                    WebPage::Open(engine::Format(
                        Settings::GetString("appStorePageFormat",
                                            "https://play.example.invalid/store/apps/details?id={0}"),
                        id));
            } else if (CrossPromotion* promo = CrossPromotion::Get()) {
                promo->OpenStorePage(packageIdentifier());
            }
            break;
        case MESSAGE::WITHDRAWAL:
            WebPage::Open(Settings::GetString("withdrawalUrl"));
            break;
        case MESSAGE::PRIVACY_POLICY:
            WebPage::Open(Settings::GetString("privacyUrl"));
            break;
    }
}

void Adapter::Send(MESSAGE type, const std::string& str) {
    if (type == MESSAGE::MOREGAME) {
        if (!str.empty()) showMorePage(str);
    } else if (type == MESSAGE::AD_REWARD_SHOW) {
        // Stored before the call, because the one-argument Send reads the place from this member.
        currentRewardAdCase = str;
        Send(type);
    }
}

void Adapter::Send(MESSAGE type, std::function<void()> callback) {
    if (type != MESSAGE::AD_REWARD_RECEIVE || !callback) return;
    // Clearing first makes the new callback replace the old one, so a single advert cannot pay out
    // to two screens.
    AdRewardReceivedEvent.Clear();
    AdRewardReceivedEvent.Add(std::move(callback));
}

void Adapter::showMorePage(const std::string& scene) {
    CrossPromotion* promo = CrossPromotion::Get();
    if (!promo) return;
    // The scene name is captured by copy, since the page may close long after this function and
    // its argument are gone. Without the promotion service neither the page nor the scene opens.
    promo->Show([scene] { engine::SceneManager::LoadScene(scene); });
}

void Adapter::Receive(MESSAGE type) {
    StartCoroutine(receiveRoutine(type));
}

engine::Routine Adapter::receiveRoutine(MESSAGE type) {
    // With kReceiveFrames at 2 the routine resumes on the second frame after the callback, and
    // only then touches the game.
    for (int i = 0; i < kReceiveFrames; ++i) co_await engine::NextFrame{};
    const AppHooks& hooks = AppHooks::Get();
    // Names and values pair up by position, so both lists must change together. Without the hooks
    // the stage is reported as 1 and the playtime as 0.
    AnalyticsUtility::SendEvent("AD", {"place", "adcount", "stage", "playtime_stack"},
                                {"timereward", std::to_string(PlayerPrefs::GetInt(kRewardCount, 0)),
                                 std::to_string(hooks.highestStage ? hooks.highestStage() : 1),
                                 std::to_string(hooks.playtime ? hooks.playtime() : 0)});
    if (type == MESSAGE::AD_REWARD_RECEIVE)
        AdRewardReceivedEvent.Invoke();
    else if (type == MESSAGE::AD_REWARD_READY)
        AdRewardLoadedEvent.Invoke();
}

// ---- scene change ------------------------------------------------------------------------------------

void Adapter::ChangeScene(const std::string& name, bool isShowAd) {
    const AppHooks& hooks = AppHooks::Get();
    if (hooks.leaveStage) hooks.leaveStage();
    // Has to run while the old scene is still active, because it checks that scene's name.
    reportItemUse();
    engine::Time::SetTimeScale(1.f);
    if (_isWaitingChanged) {
        engine::Log::Info("Adapter - change to {0} dropped: a scene change is under way", name);
        return;
    }
    // Set before the coroutine starts: without an advert the routine has no wait in it, so it
    // could finish and clear the flag inside StartCoroutine. Setting it afterwards would then
    // block every later change.
    _isWaitingChanged = true;
    StartCoroutine(changeSceneRoutine(name, isShowAd));
}

// Reports just from a scene whose name contains "Game" and while a stage is running.
void Adapter::reportItemUse() {
    const AppHooks& hooks = AppHooks::Get();
    if (engine::SceneManager::GetActiveSceneName().find("Game") == std::string::npos ||
        !hooks.runningStageItems)
        return;
    std::optional<StageItemUse> use = hooks.runningStageItems();
    if (!use) return;
    std::vector<std::string> keys{"stage"}, values{std::to_string(use->stage)};
    const std::pair<const char*, int> counts[] = {{"balladd", use->ballAdd},
                                                  {"back", use->back},
                                                  {"lineclear", use->lineClear},
                                                  {"rocket", use->rocket}};
    // Unused items are left out. Stage 12 with 2 added balls and 1 rocket sends stage=12,
    // balladd=2, rocket=1.
    for (const auto& [key, count] : counts)
        if (count != 0) {
            keys.emplace_back(key);
            values.push_back(std::to_string(count));
        }
    // "stage" is always in the list, so more than one key means at least one item was used.
    if (keys.size() > 1) AnalyticsUtility::SendEvent("ItemUse", keys, values);
}

// The name is taken by value because the coroutine can outlive the caller's string while it waits.
engine::Routine Adapter::changeSceneRoutine(std::string name, bool isShowAd) {
    if (isShowAd) {
        Send(MESSAGE::AD_FULL);
        // Waits in real time, so the time scale cannot stretch or stop it.
        co_await engine::WaitForSecondsRealtime(kAdFullWaitSeconds);
    }
    const AppHooks& hooks = AppHooks::Get();
    if (hooks.changeScene)
        hooks.changeScene(name);
    else
        engine::SceneManager::LoadScene(name);
    // Cleared after the change has been requested, which lets the next ChangeScene through.
    _isWaitingChanged = false;
}

// ---- consent -----------------------------------------------------------------------------------------

void Adapter::UMPInit(std::function<void()> onResult) {
    // Without a consent service the caller still gets its answer at once, but the adverts are not
    // started on this path.
    ConsentService* consent = ConsentService::Get();
    if (!consent) {
        if (onResult) onResult();
        return;
    }
    // On a true answer the adverts are started before onResult runs, so the caller continues with
    // that step already taken.
    consent->ShowPrivacyOptions([onResult](bool ok) {
        if (ok)
            if (Adapter* a = Adapter::Instance()) a->GetTcfStringCheck();
        if (!ok) engine::Log::Warning("Adapter - no consent answer; adverts stay off for this run");
        if (onResult) onResult();
    });
}

void Adapter::GetTcfStringCheck() {
    ConsentService* consent = ConsentService::Get();
    AdvertService* ads = AdvertService::Get();
    if (!ads) return;
    // Consent counts as given unless the player is in the economic area, where the string decides:
    // "1011" gives true, "0111" or an empty string false. The advert service starts either way and
    // is told the result.
    bool given = true;
    if (consent && consent->IsEEA()) given = ConsentOf(consent->PurposeConsents());
    ads->Start(std::make_shared<Listener>(), given);
}

void Adapter::ShowConsentForm(std::function<void()> done) {
    ConsentService* consent = ConsentService::Get();
    if (!consent) {
        if (done) done();
        return;
    }
    consent->ShowConsentForm([done] {
        // Both services are looked up again because this runs when the form closes, not when it
        // was opened. The consent is passed on before `done`, so the caller resumes with it in
        // place.
        ConsentService* c = ConsentService::Get();
        if (AdvertService* ads = AdvertService::Get(); ads && c)
            ads->SetConsent(ConsentOf(c->PurposeConsents()));
        if (done) done();
    });
}
