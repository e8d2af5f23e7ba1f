/*
 * Puts the open stage, or the platform adapter, into the state a picture needs and then opens the
 * requested popup or panel. Open writes the outcome into the stage before showing a result,
 * because the popup reads it from there as it appears. OpenPanel turns off automatic answers,
 * waits for adverts where needed, sends the request and lets frames run so the panel can be drawn.
 */
#include "stage/screen/PopupPreview.h"

#include <cmath>

#include "app/Adapter.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "platform/AdvertService.h"
#include "platform/GameServicesSignIn.h"
#include "profile/RewardType.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/bot/FormAnswerer.h"
#include "stage/screen/FailPopup.h"
#include "stage/screen/ResultPopup.h"
#include "ui/NoticePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UIManager.h"

namespace {
/// Score that earns `stars` in a Normal stage.
int scoreFor(int stars, int target) {
    // Any count other than 2 or 3 and above takes the lowest share. The result is rounded up so
    // that it does not fall short of the share: for a target of 1001 and two stars, 800.8 becomes
    // 801.
    float share = stars >= 3 ? 1.f : stars == 2 ? 0.8f : 0.3f;
    return static_cast<int>(std::ceil(static_cast<float>(target) * share));
}
}  // namespace

bool PopupPreview::Open(const std::string& name, int stars) {
    GameScene* g = GameScene::Instance();
    UIManager* ui = UIManager::Instance();
    if (!g || !ui) {
        engine::Log::Error("no stage is open; popup {0} not shown", name);
        return false;
    }
    if (name == ResultPopup::kName || name == FailPopup::kName) {
        // The fail popup counts as failed whatever the star count; the result popup does so only
        // for 0. With a negative count the stage's score is left alone.
        bool failed = name == FailPopup::kName || stars == 0;
        g->isFail = failed;
        if (!failed && stars > 0) g->m_score = scoreFor(stars, g->m_targetScore);
        if (name == ResultPopup::kName) g->activeUIBackground(true);
        return ui->ShowPopup(name) != nullptr;
    }
    if (name == NoticePopup::kName) {
        NoticePopup::ExitShow();
        return true;
    }
    if (name == RewardPopup::kName) {
        // The first reward creates the popup and the others are added to it, so a null popup has
        // to end the case here.
        RewardPopup* p = RewardPopup::Show(static_cast<int>(RewardType::Ruby), 500);
        if (!p) return false;
        p->AddReward(static_cast<int>(RewardType::Item_Rocket), 2);
        p->AddReward(static_cast<int>(RewardType::Item_Undo), 1);
        p->SetText(7127);
        return true;
    }
    // The stage list opens over the city, as the option popup's stage button opens it.
    if (name == UIScreens::POPUP_STAGE_SELETE) g->activeUIBackground(true);
    NoticePopup::OpenOrComingSoon(name);
    return true;
}

bool PopupPreview::OpenPanel(engine::Application& app, const std::string& panel, int frames) {
    Adapter* adapter = Adapter::Instance();
    if (!adapter) return false;
    // The answerer is not switched back on here, so the panel is still open and unanswered when
    // this returns.
    if (FormAnswerer* answerer = FormAnswerer::Existing()) answerer->SetEnabled(false);
    if (panel == "consent") {
        adapter->ShowConsentForm();
    } else if (panel == "more") {
        adapter->Send(MESSAGE::MOREGAME, std::string(StageScene::kSceneName));
    } else if (panel == "banner" || panel == "mrec") {
        // The stage shows its banner itself once the advert service has started.
        AdvertService* ads = AdvertService::Get();
        // The check is requested only when no start is already under way; the frames then run
        // until the service reports that it has started.
        if (!ads->isStarting()) adapter->GetTcfStringCheck();
        if (!app.RunUntil([ads] { return ads->isStarted(); }, 10.f)) {
            engine::Log::Error("the advert service did not start for the picture");
            return false;
        }
        adapter->Send(panel == "banner" ? MESSAGE::AD_BANNER_SHOW : MESSAGE::AD_MIDDLE_SHOW);
    } else if (panel == "interstitial" || panel == "rewarded") {
        // An advert needs the service started and one loaded.
        AdvertService* ads = AdvertService::Get();
        if (!ads->isStarting()) adapter->GetTcfStringCheck();
        bool rewarded = panel == "rewarded";
        // Waits for the one kind of advert that was asked for; the other kind being ready does not
        // end the wait. Sending the request without a loaded advert would leave nothing to
        // picture.
        if (!app.RunUntil(
                [ads, rewarded] { return rewarded ? ads->IsRewardedReady() : ads->IsInterstitialReady(); },
                10.f)) {
            engine::Log::Error("no advert loaded for the picture");
            return false;
        }
        if (rewarded)
            adapter->Send(MESSAGE::AD_REWARD_SHOW, std::string("preview"));
        else
            adapter->Send(MESSAGE::AD_FULL);
    } else if (panel == "signin") {
        // The sign-in chain's first step: the game services ask the player.
        GameServicesSignIn::Authenticate({});
    } else {
        engine::Log::Error("there is no stand-in panel {0}", panel);
        return false;
    }
    // Reached only when a request was made; unknown names and failed waits have already returned
    // false.
    app.RunFrames(frames);
    return true;
}
