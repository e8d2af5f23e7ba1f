/*
 * Shows how a stage ended and settles what a clear earns. Each time it is enabled it resets
 * itself, fills in either the failed or the cleared look, and then starts a coroutine. The cleared
 * path stores stars, rankings and progress at once, while the coroutine grants rubies and animates
 * the gauge, relying on the first-clear flag taken before progress moved on. The next and retry
 * buttons share one click guard and leave by reloading the stage scene with the chosen number.
 */
#include "stage/screen/ResultPopup.h"

#include <algorithm>
#include <cmath>

#include "app/Adapter.h"
#include "app/AnalyticsUtility.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/ServerManager.h"
#include "platform/Settings.h"
#include "profile/Preferences.h"
#include "profile/RewardType.h"
#include "profile/TimeManager.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/data/StageData.h"
#include "stage/field/BlockData.h"
#include "stage/screen/InGameScene.h"
#include "stage/screen/StageFlow.h"
#include "ui/AudioManager.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UIManager.h"
#include "ui/UISkin.h"
#include "ui/UITextScale.h"

using engine::TextAnchor;

namespace {
constexpr float kWidth = 620.f, kHeight = 860.f;
constexpr int kStageText = 2012;
constexpr int kFirstGiftText = 7127;
constexpr int kReviewTitle = 34, kReviewMain = 68;
/// Clearing one of these stages unlocks its platform achievement.
constexpr int kAchievementStages[] = {3, 10, 30, 50, 100, 200, 300, 500, 700, 1000};
/// Steps of the gauge animation, each one frame of 60 per second.
constexpr int kGaugeSteps = 30;

// Cubic ease-out: fast at first, slow at the end. Halfway, t = 0.5 gives 1 - 0.5 * 0.5 * 0.5 =
// 0.875. The clamp keeps values outside 0..1 from overshooting.
float easeOut(float t) {
    float u = 1.f - std::clamp(t, 0.f, 1.f);
    return 1.f - u * u * u;
}

// An empty reference is ignored, so callers can switch parts of the template without checking them
// first.
void show(const engine::Weak<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

template <class T>
void showOf(const engine::Weak<T>& c, bool on) {
    if (T* t = c.get()) t->gameObject()->SetActive(on);
}

// Tests the object's own active flag, not its parents', so a part can count as shown while the
// whole popup is hidden.
template <class T>
bool shownOf(const engine::Weak<T>& c) {
    T* t = c.get();
    return t && t->gameObject()->activeSelf();
}
}  // namespace

// ---- opening ----------------------------------------------------------------------------------------------

void ResultPopup::OnEnable() {
    GameScene* g = GameScene::Instance();
    show(blindObject, false);
    isBtnClick = false;
    m_settled = false;
    m_stepReward = 0;
    if (engine::Button* b = m_rubyButton.get()) b->SetInteractable(true);
    m_stage = g ? g->m_stageNumber : 1;

    if (engine::Text* t = f_stageText.get())
        if (Localization* loc = Localization::Instance()) t->text = loc->GetTextWithoutValue(kStageText, t);
    if (engine::Text* t = stageText.get()) t->text = std::to_string(m_stage);
    if (engine::Text* t = m_rubyAmount.get())
        if (UserManager* user = UserManager::Instance()) t->text = UISkin::WithThousands(user->Coin());
    // At least 1, so the division below cannot be by zero. The gauge starts at the step of the
    // stage before this one, which is where the coroutine's animation begins too.
    int target = std::max(1, StageData::GetTargetStep(m_stage));
    setGauge(static_cast<float>(StageData::GetStep(m_stage - 1)) / static_cast<float>(target));

    // Without a stage scene there is no result to read, so the failed look is used and nothing is
    // recorded.
    if (!g || g->isFail)
        openFailed();
    else
        openCleared();
    // Where no reward is shown, the score fills the space.
    engine::GameObject* box = rewardBox.get();
    // Has to come after openFailed or openCleared, since they switch the reward box on or off. A
    // failed stage and a repeated clear hide the box and so show the score.
    bool scoreShown = g && !(box && box->activeSelf());
    showOf(m_scoreText, scoreShown);
    if (engine::Text* t = m_scoreText.get(); t && scoreShown)
        if (Localization* loc = Localization::Instance())
            t->text = loc->GetFormat(InGameScene::kScoreText, t, " " + UISkin::WithThousands(g->m_score));
    StartCoroutine(resultRoutine());
}

void ResultPopup::openFailed() {
    // These flags may still hold the values of an earlier clear, and the coroutine branches on
    // them.
    m_isClear = false;
    m_isFirstClear = false;
    m_star = 0;
    show(FXClearText, false);
    for (size_t i = 0; i < 3; ++i) {
        showOf(starImages[i], false);
        showOf(disableStarImages[i], false);
    }
    showOf(m_retryButton, true);
    show(rewardBox, false);
    showOf(m_nextButton, false);
    show(nextlabelImage, false);
    showOf(v_nextStageText, false);
    if (engine::Text* t = m_titleText.get()) {
        UISkin::SetText(t, static_cast<int>(UIText::STAGE_FAILED));
        t->color = UISkin::kColors.red;
    }
}

void ResultPopup::openCleared() {
    GameScene* g = GameScene::Instance();
    UserManager* user = UserManager::Instance();
    m_isClear = true;
    m_star = g ? g->getStar() : 1;
    // A first clear means that this stage is the one the player's progress stands at; replaying an
    // earlier stage does not count. The flag must be taken before SetStage moves progress on, and
    // the coroutine uses the stored value because the same comparison would fail by then.
    m_isFirstClear = user && m_stage == user->Stage();

    if (engine::Text* t = m_titleText.get()) {
        UISkin::SetText(t, static_cast<int>(UIText::STAGE_CLEAR));
        t->color = UISkin::kColors.gold;
    }
    show(FXClearText, true);
    showOf(m_retryButton, false);
    if (engine::Text* t = v_nextStageText.get()) {
        t->gameObject()->SetActive(true);
        if (Localization* loc = Localization::Instance())
            t->text = loc->GetFormat(kStageText, t, " " + std::to_string(m_stage + 1));
    }
    // A picture stage comes next: its label says so.
    bool art = StageData::GetStageType(m_stage + 1) == StageType::E_Art;
    show(nextlabelImage, art);
    if (engine::Text* t = labelText.get()) {
        t->text = LABEL_ART;
        t->color = artColor;
    }

    // The earlier best is read before SetStar stores the new count; afterwards the two could no
    // longer be told apart, and both the unlit stars and the rankings depend on the difference.
    int best = user ? user->GetStar(m_stage) : 0;
    if (user) user->SetStar(m_stage, m_star);
    for (size_t i = 0; i < 3; ++i) {
        engine::Image* lit = starImages[i].get();
        engine::Image* unlit = disableStarImages[i].get();
        bool on = static_cast<int>(i) < m_star;
        if (lit) lit->gameObject()->SetActive(on);
        // An unlit star marks one earned in an earlier run but missed this time. With 1 star now
        // and a best of 3, the first star is lit and the other two are unlit; with a best of 1,
        // the last two places show neither image.
        if (unlit) unlit->gameObject()->SetActive(!on && static_cast<int>(i) < best);
        if (engine::ParticleSystem* fx = FXStars[i].get()) {
            if (on)
                fx->Play();
            else
                fx->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
        }
    }

    // Only Normal stages reach the rankings. The achievement below is requested on every clear,
    // replays included.
    if (user && g && g->m_type == ContentsType::Normal) submitRankings(*user, best);
    unlockAchievement(m_stage);

    // A replay ends here, so progress, the reward box and the progress events belong to the first
    // clear alone.
    if (!m_isFirstClear || !user) {
        show(rewardBox, false);
        return;
    }
    if (m_stage == 20) AnalyticsUtility::SendEventOnce("Stage20", Preferences::QRV_STAGE20);
    if (m_stage == 40) AnalyticsUtility::SendEventOnce("Stage40", Preferences::QRV_STAGE40);
    // From here on, a check of this stage against the player's progress no longer sees a first
    // clear.
    user->SetStage(m_stage + 1);
    show(rewardBox, true);
    int now = 0;
    if (TimeManager* clock = TimeManager::Instance()) now = clock->Playtime();
    int adCount = Preferences::GetInt(Preferences::STAT_AD_REWARD_COUNT) +
                  Preferences::GetInt(Preferences::STAT_AD_INTER_COUNT);
    // Sent before the coroutine grants any rubies, so the balance reported is the one from before
    // this stage's gifts. The stage's play time is the total minus the total noted when the stage
    // began: 900 now and 840 at the start give 60.
    AnalyticsUtility::SendEvent(
        "Stage", {"stage", "adcount", "playtime", "playtime_stack", "itemcount", "ruby", "shot"},
        {std::to_string(m_stage), std::to_string(adCount),
         std::to_string(now - (g ? g->fb_startPlaytime : 0)), std::to_string(now),
         std::to_string(Preferences::GetInt(Preferences::STAT_ITEM_COUNT)), std::to_string(user->Coin()),
         std::to_string(g ? g->fb_shootingCount : 0)});
}

// The star total is sent only when this run beat the earlier best; the weekly board needs a first
// clear instead. When the weekly board accepts an update, the star total goes along without its
// own check. A first clear with 2 stars over a best of 0 can thus update both, while a replay
// going from 1 to 3 stars can update only the star total.
void ResultPopup::submitRankings(UserManager& user, int best) const {
    const bool starsRose = m_star > best;
    if (m_isFirstClear && user.IsLeaderboardUpdate(ServerManager::Weekly)) {
        if (starsRose) user.UpdateLeaderboard(ServerManager::Manually, user.GetStars());
        user.UpdateLeaderboard(ServerManager::Weekly, BlockData::TotalCount);
    } else if (starsRose && user.IsLeaderboardUpdate(ServerManager::Manually)) {
        user.UpdateLeaderboard(ServerManager::Manually, user.GetStars());
    }
}

void ResultPopup::unlockAchievement(int stage) {
    // The platform's identifiers are settings ("achievementStage10", ...); a stage without one
    // unlocks nothing.
    if (std::find(std::begin(kAchievementStages), std::end(kAchievementStages), stage) ==
        std::end(kAchievementStages))
        return;
    const std::string id = Settings::GetString("achievementStage" + std::to_string(stage));
    ServerManager* server = ServerManager::Existing();
    if (id.empty()) {
        engine::Log::Warning("ResultPopup - no achievement is configured for stage {0}", stage);
        return;
    }
    if (server) server->UnlockAchievement(id);
}

// ---- the result routine -----------------------------------------------------------------------------------

engine::Routine ResultPopup::resultRoutine() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->Play("Result_Clear", true, 0.1f, false, 1.f, true);
    // This amount is only for the event. It is above 0 only for a first clear that completes a
    // step cycle, where GetStep gives 0; the rubies themselves are granted further down.
    int reward = m_isFirstClear && StageData::GetStep(m_stage) == 0 ? StageData::GetStepReward(m_stage) : 0;
    GameScene* g = GameScene::Instance();
    AnalyticsUtility::SendEvent(
        "StageClear", {"stage", "star", "ruby"},
        {std::to_string(m_stage), std::to_string(g ? g->getStar() : 0), std::to_string(reward)});
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};

    // The bursts draw just above the popup's own canvas.
    int order = 0;
    if (auto* canvas = GetComponent<engine::Canvas>()) order = canvas->ownSortingOrder();
    for (engine::ParticleSystem* p : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        p->SetSortingLayerName("UI");
        p->SetSortingOrder(order + 1);
    }

    if (!m_isClear) {
        showOf(m_nextButton, false);
    } else if (!m_isFirstClear) {
        showOf(m_nextButton, true);
    } else {
        UserManager* user = UserManager::Instance();
        if (user && user->IsReview(m_stage)) {
            // The count is reset before the question is shown, whatever the player answers. The
            // callback captures nothing of this popup, so it still works if the popup has closed
            // by then. As the gift is the else branch, a stage that asks for a review does not
            // hand out the first gift.
            user->SetReviewCount(0);
            NoticePopup::TwoButtonShow(kReviewTitle, kReviewMain, [] {
                if (Adapter* adapter = Adapter::Instance()) adapter->Send(MESSAGE::REVIEW);
            });
        } else if (m_stage == 1 && user) {
            if (RewardPopup* popup = RewardPopup::Show(static_cast<int>(RewardType::Ruby), kFirstGiftRuby))
                popup->SetText(kFirstGiftText);
            // Credited whether or not the gift popup could be shown.
            user->ModifyRuby(kFirstGiftRuby, "firstgift");
        }
        int step = StageData::GetStep(m_stage);
        float target = static_cast<float>(std::max(1, StageData::GetTargetStep(m_stage)));
        float from = static_cast<float>(StageData::GetStep(m_stage - 1)) / target;
        // A step of 0 means the cycle is complete, so the gauge runs to full instead of dropping
        // to empty. With a target of 5, going from step 2 to step 3 moves it from 0.4 to 0.6;
        // going from step 4 to 0 moves it from 0.8 to 1.
        float to = step == 0 ? 1.f : static_cast<float>(step) / target;
        m_stepReward = StageData::GetStepReward(m_stage);
        // Granted before the next button appears, so a player who leaves during the animation
        // still has the rubies. The balance is read again below, after both possible gifts.
        if (step == 0 && user) user->ModifyRuby(m_stepReward, "stargift");
        if (engine::Text* t = m_rubyAmount.get())
            if (user) t->text = UISkin::WithThousands(user->Coin());
        showOf(m_nextButton, true);
        co_await engine::WaitForSecondsRealtime(0.25f);
        // Holds the gauge back while another popup, such as the review question or the first gift,
        // lies on top, so the animation is not played behind it. Without a UI manager the wait
        // ends at once.
        co_await engine::WaitUntil([this] {
            UIManager* ui = UIManager::Instance();
            return !ui || ui->PeekPopup() == this;
        });
        if (engine::Text* t = rewardText.get()) t->text = "x" + std::to_string(m_stepReward);
        co_await gaugeRoutine(from, to);
        // Once a button has been clicked the scene is already changing, so the reward popup is
        // left out. It only announces the rubies, which were credited above.
        if (step == 0 && !isBtnClick)
            if (RewardPopup* popup = RewardPopup::Show(static_cast<int>(RewardType::Ruby), m_stepReward))
                popup->SetText(static_cast<int>(Text::REWARD_SUCCESS));
        co_await engine::WaitForSecondsRealtime(0.25f);
    }
    // This wait and the three in the loop add up to 4 * 0.25 = 1 second on every path before the
    // popup counts as settled.
    co_await engine::WaitForSecondsRealtime(0.25f);
    for (int i = 0; i < 3; ++i) co_await engine::WaitForSecondsRealtime(0.25f);
    m_settled = true;
}

// Eases the fill from one share to the other over kGaugeSteps waits. From 0.4 to 0.6, step 15 of
// 30 stands at 0.4 + 0.2 * 0.875 = 0.575. The last call sets the exact end value, free of rounding
// from the sum.
engine::Routine ResultPopup::gaugeRoutine(float from, float to) {
    for (int i = 1; i <= kGaugeSteps; ++i) {
        co_await engine::WaitForSecondsRealtime(StageData::Frame);
        setGauge(from + (to - from) * easeOut(static_cast<float>(i) / kGaugeSteps));
    }
    setGauge(to);
}

void ResultPopup::setGauge(float fill) {
    // Clamped because a step above its target would give a share over 1.
    if (engine::Image* img = gaugeImage.get()) img->fillAmount = std::clamp(fill, 0.f, 1.f);
}

// ---- buttons ---------------------------------------------------------------------------------------------

void ResultPopup::NextBtnCallback() {
    // The guard is shared with the retry button: whichever is clicked first wins, and later clicks
    // on either do nothing until OnEnable clears it. The ruby button is disabled as well, so the
    // store cannot be opened from here during the scene change.
    if (isBtnClick) return;
    isBtnClick = true;
    if (engine::Button* b = m_rubyButton.get()) b->SetInteractable(false);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    leave(m_stage + 1);
}

void ResultPopup::RetryBtnCallback() {
    if (isBtnClick) return;
    isBtnClick = true;
    if (engine::Button* b = m_rubyButton.get()) b->SetInteractable(false);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    show(blindObject, true);
    leave(m_stage);
}

void ResultPopup::leave(int stage) {
    // Set before the scene change is requested, so the number is in place when the stage scene
    // loads. Retry passes the same stage and next passes the one after it. Without a user the
    // second argument below is false.
    GameScene::CurrencyStage = stage;
    UserManager* user = UserManager::Instance();
    StageFlow::ChangeScene(StageScene::kSceneName, user && user->IsShowAD());
}

// ---- what it shows ---------------------------------------------------------------------------------------

int ResultPopup::litStars() const {
    int n = 0;
    for (const auto& s : starImages) n += shownOf(s) ? 1 : 0;
    return n;
}

// Lit stars plus those shown as earned earlier. With 1 star now and a best of 3 this gives 1 + 2 =
// 3, the higher of the two counts.
int ResultPopup::shownStars() const {
    int n = litStars();
    for (const auto& s : disableStarImages) n += shownOf(s) ? 1 : 0;
    return n;
}

bool ResultPopup::nextShown() const {
    return shownOf(m_nextButton);
}

bool ResultPopup::retryShown() const {
    return shownOf(m_retryButton);
}

// Gives an empty string while the label is hidden, because its text may be left over from an
// earlier showing.
std::string ResultPopup::scoreLabel() const {
    engine::Text* t = m_scoreText.get();
    return t && t->gameObject()->activeSelf() ? t->text : std::string{};
}

bool ResultPopup::rewardBoxShown() const {
    engine::GameObject* g = rewardBox.get();
    return g && g->activeSelf();
}

float ResultPopup::gauge() const {
    engine::Image* img = gaugeImage.get();
    return img ? img->fillAmount : 0.f;
}

std::string ResultPopup::nextStageLabel() const {
    engine::Text* t = v_nextStageText.get();
    return t && t->gameObject()->activeSelf() ? t->text : std::string{};
}

bool ResultPopup::artLabelShown() const {
    engine::GameObject* g = nextlabelImage.get();
    return g && g->activeSelf();
}

// ---- template
// ----------------------------------------------------------------------------------------------

engine::GameObject* ResultPopup::Build(engine::Transform* parent) {
    using UISkin::Box;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, false);
    auto* p = f.root->AddComponent<ResultPopup>();
    p->_isPopup = true;
    engine::RectTransform* card = f.card;
    const auto& c = UISkin::kColors;

    // The headline: "Stage Clear!" or "Stage Failed", with sparks behind it on a clear.
    p->m_titleText = f.title;
    f.title->rectTransform()->SetSizeDelta({kWidth - 60.f, 80.f});
    f.title->rectTransform()->SetAnchoredPosition({30.f, -30.f});
    UITextScale::Track(f.title, 52);
    engine::RectTransform* fx = Box("FXClearText", card, kWidth * 0.5f, 70.f, 10.f, 10.f);
    // openCleared only switches this object on and does not call Play, so the burst has to start
    // by itself. The star bursts further down are started and stopped by code instead.
    UISkin::AddBurst(fx, "Sparks", c.gold, 14, true)->playOnAwake = true;
    p->FXClearText = fx->gameObject();

    // "Stage" and its number.
    p->f_stageText = UISkin::AddLabel(Box("StageLabel", card, 0.f, 116.f, kWidth, 40.f), "", 28, c.muted,
                                      TextAnchor::MiddleCenter);
    p->stageText = UISkin::AddLabel(Box("StageNumber", card, 0.f, 152.f, kWidth, 80.f), "", 72, c.text,
                                    TextAnchor::MiddleCenter);

    // Three stars, the middle one raised and larger.
    const float size[3] = {132.f, 164.f, 132.f};
    // These are centres, and the loop takes off half the size to get each corner. The middle star
    // spans 310 - 82 = 228 to 392 and the right one starts at 480 - 66 = 414, which leaves a gap
    // of 22 on either side.
    const float cx[3] = {kWidth * 0.5f - 170.f, kWidth * 0.5f, kWidth * 0.5f + 170.f};
    const float cy[3] = {330.f, 300.f, 330.f};
    for (size_t i = 0; i < 3; ++i) {
        float s = size[i];
        engine::RectTransform* slot = Box("StarSlot", card, cx[i] - s * 0.5f, cy[i] - s * 0.5f, s, s);
        // The faint well is not kept in a field, so it stays visible in each slot and marks the
        // place when neither of the two star images above it is shown.
        UISkin::AddImage(Box("Well", slot, 0.f, 0.f, s, s), UISkin::StarOff(), false)->color.a = 0.35f;
        p->disableStarImages[i] =
            UISkin::AddImage(Box("StarOff", slot, 0.f, 0.f, s, s), UISkin::StarOff(), false);
        p->starImages[i] = UISkin::AddImage(Box("StarOn", slot, 0.f, 0.f, s, s), UISkin::StarOn(), false);
        engine::RectTransform* burst = Box("FXStar", slot, s * 0.5f, s * 0.5f, 1.f, 1.f);
        p->FXStars[i] = UISkin::AddBurst(burst, "Burst", c.gold, 24);
    }

    // The star-step gauge with its ruby reward.
    engine::RectTransform* box = Box("RewardBox", card, 50.f, 436.f, kWidth - 100.f, 150.f);
    p->rewardBox = box->gameObject();
    UISkin::AddImage(box, {UISkin::Panel().sprite, c.well}, true);
    UISkin::AddImage(Box("GaugeBack", box, 30.f, 88.f, kWidth - 290.f, 34.f), UISkin::GaugeBack(), true);
    engine::Image* gauge =
        UISkin::AddImage(Box("Gauge", box, 30.f, 88.f, kWidth - 290.f, 34.f), UISkin::GaugeFill(), false);
    // The filled type makes fillAmount cut the bar off horizontally; setGauge writes nothing else,
    // so with another type the gauge would not move.
    gauge->type = engine::Image::Type::Filled;
    gauge->fillMethod = engine::Image::FillMethod::Horizontal;
    gauge->preserveAspect = false;
    p->gaugeImage = gauge;
    engine::Text* stepLabel = UISkin::AddLabel(Box("StepLabel", box, 30.f, 20.f, kWidth - 290.f, 56.f), "",
                                               28, c.muted, TextAnchor::MiddleLeft);
    UISkin::SetText(stepLabel, static_cast<int>(PopupText::STAR_STEP_GIFT));
    UISkin::AddImage(Box("Ruby", box, kWidth - 244.f, 30.f, 80.f, 80.f),
                     UISkin::Icon("Icon_Jewel", {nullptr, c.ruby}), false);
    p->rewardText = UISkin::AddLabel(Box("RewardText", box, kWidth - 164.f, 36.f, 60.f, 70.f), "", 36, c.text,
                                     TextAnchor::MiddleLeft);

    // Lies at 470 to 550, inside the reward box's 436 to 586, so the two must not show together;
    // OnEnable sees to that.
    p->m_scoreText = UISkin::AddLabel(Box("ScoreText", card, 0.f, 470.f, kWidth, 80.f), "", 48, c.text,
                                      TextAnchor::MiddleCenter);

    // The next stage, with the picture-stage label when one comes next.
    p->v_nextStageText = UISkin::AddLabel(Box("NextStageText", card, 0.f, 604.f, kWidth, 50.f), "", 32,
                                          c.text, TextAnchor::MiddleCenter);
    engine::RectTransform* artLabel = Box("NextLabel", card, kWidth * 0.5f + 110.f, 606.f, 96.f, 46.f);
    UISkin::AddImage(artLabel, {UISkin::Panel().sprite, c.well}, true);
    p->labelText = UISkin::AddLabel(Box("Label", artLabel, 0.f, 0.f, 96.f, 46.f), LABEL_ART, 26, p->artColor,
                                    TextAnchor::MiddleCenter);
    p->nextlabelImage = artLabel->gameObject();

    // The ruby balance at the top of the screen; its button is the store's.
    engine::RectTransform* ruby = Box("RubyAmount", f.root->transform(), 470.f, 40.f, 220.f, 70.f);
    p->m_rubyButton = UISkin::AddButton(UISkin::AddImage(ruby, {UISkin::Panel().sprite, c.well}, true, true));
    UISkin::AddImage(Box("Icon", ruby, 12.f, 8.f, 54.f, 54.f), UISkin::Icon("Icon_Jewel", {nullptr, c.ruby}),
                     false);
    p->m_rubyAmount = UISkin::AddLabel(Box("Amount", ruby, 72.f, 6.f, 136.f, 58.f), "0", 32, c.text,
                                       TextAnchor::MiddleRight);
    // The store opens above this popup, so a gauge that has not begun yet waits until it is
    // closed.
    p->m_rubyButton->onClick.Add([] { NoticePopup::OpenOrComingSoon(UIScreens::POPUP_STORE); });

    // Retry and next share the bottom row; only one of them shows at a time on the game's
    // paths, so each sits in the middle.
    UISkin::LabelButton retry = UISkin::MakeButton("RetryButton", card, kWidth * 0.5f - 150.f, 690.f, 300.f,
                                                   110.f, UISkin::ButtonColor::Blue, "");
    UISkin::SetText(retry.label, static_cast<int>(UIText::RETRY));
    UISkin::LabelButton next = UISkin::MakeButton("NextButton", card, kWidth * 0.5f - 150.f, 690.f, 300.f,
                                                  110.f, UISkin::ButtonColor::Green, "");
    UISkin::SetText(next.label, static_cast<int>(UIText::NEXT));
    p->m_retryButton = retry.button;
    p->m_nextButton = next.button;
    // Held weakly, since the buttons keep these handlers and a strong pointer could outlive the
    // popup.
    engine::Weak<ResultPopup> self = p;
    retry.button->onClick.Add([self] {
        if (ResultPopup* r = self.get()) r->RetryBtnCallback();
    });
    next.button->onClick.Add([self] {
        if (ResultPopup* r = self.get()) r->NextBtnCallback();
    });

    // Covers the popup while the retry loads.
    engine::RectTransform* blind = UISkin::Fill("Blind", f.root->transform());
    UISkin::AddImage(blind, {nullptr, engine::Color(0.f, 0.f, 0.f, 0.3f)}, false, true);
    // Hidden from the start; RetryBtnCallback shows it and OnEnable hides it again.
    blind->gameObject()->SetActive(false);
    p->blindObject = blind->gameObject();
    // Switched on only after the fields above are assigned, because OnEnable writes through them
    // and passes over the empty ones without a word.
    f.root->SetActive(true);
    return f.root;
}
