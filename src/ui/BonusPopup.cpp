/*
 * Offers a timed ruby gift and a limited number of rewarded adverts, each as a panel that swaps
 * between a button and a countdown. Nearly everything passes through refresh(), which recomputes
 * the panels, timers and button state from the profile and the clock. It runs when the popup is
 * enabled, on clock and advert-loaded events, when a countdown ends and after a reward. The button
 * callbacks check their conditions again before granting, and m_isRewarded carries the gift's
 * state from the last refresh to the claim.
 */
#include "ui/BonusPopup.h"

#include "app/Adapter.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/AdvertService.h"
#include "platform/Reachability.h"
#include "profile/Helper.h"
#include "profile/RewardType.h"
#include "profile/TimeManager.h"
#include "profile/UserManager.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UISkin.h"
#include "ui/UITimer.h"

using engine::TextAnchor;
using UISkin::Box;

namespace {
constexpr float kWidth = 620.f, kHeight = 760.f;

// Unix-style seconds are not assumed here beyond matching the profile's stamps, which use the same
// conversion; without a clock the result is 0.
int64_t nowSeconds() {
    TimeManager* clock = TimeManager::Instance();
    return clock ? Helper::ToTimeStamp(clock->CurrentDate()) : 0;
}

bool connected() {
    TimeManager* clock = TimeManager::Instance();
    return clock && clock->IsConnected();
}

void show(const engine::Weak<engine::GameObject>& g, bool on) {
    if (engine::GameObject* o = g.get()) o->SetActive(on);
}

// Reads the object's own flag, so a panel counts as shown even while a parent is inactive.
bool shown(const engine::Weak<engine::GameObject>& g) {
    engine::GameObject* o = g.get();
    return o && o->activeSelf();
}
}  // namespace

// Both subscriptions use this as their key, which is how OnDisable finds them. The direct refresh
// catches up on changes that happened while the popup was disabled.
void BonusPopup::OnEnable() {
    if (TimeManager* clock = TimeManager::Instance()) clock->ConnectTimeEvent([this] { refresh(); }, this);
    if (Adapter* adapter = Adapter::Instance()) adapter->AdRewardLoadedEvent.Add([this] { refresh(); }, this);
    refresh();
}

// The handlers capture a raw this, so they must be removed here, before the object can go away.
void BonusPopup::OnDisable() {
    if (TimeManager* clock = TimeManager::Instance()) clock->DisconnectTimeEvent(this);
    if (Adapter* adapter = Adapter::Existing()) adapter->AdRewardLoadedEvent.RemoveAll(this);
}

void BonusPopup::refresh() {
    UserManager* user = UserManager::Instance();
    int ads = user ? user->ADCount() : 0;  // applies the daily refill
    engine::Weak<BonusPopup> self = this;
    // Run by a countdown when it ends. It may fire after the popup is destroyed or hidden, so it
    // checks both before refreshing.
    auto again = [self] {
        if (BonusPopup* p = self.get(); p && p->gameObject()->activeInHierarchy()) p->refresh();
    };
    if (connected() && user) {
        // The interval counts from the last claim: a gift taken at second 1000 is due at 4600,
        // still waiting at 4599 and claimable at 4600 exactly.
        int64_t due = user->BonusTimeStamp() + kGiftIntervalSeconds;
        m_isRewarded = nowSeconds() >= due;
        show(m_giftOn, m_isRewarded);
        show(m_giftOff, !m_isRewarded);
        if (UITimer* t = m_giftTimer.get()) {
            if (m_isRewarded)
                t->Stop();
            else
                t->Setting(UITimer::TicksOf(due), again);
        }
        bool none = ads <= 0;
        show(m_adOn, !none);
        show(m_adOff, none);
        if (UITimer* t = m_adTimer.get()) {
            // With no adverts left, the countdown targets the profile's next day, and the refresh
            // at its end reads the refilled count.
            if (none)
                t->Setting(UITimer::TicksOf(Helper::ToTimeStamp(user->TomorrowTimeDate())), again);
            else
                t->Stop();
        }
    } else {
        // Without a connected clock or a profile both waiting panels show with stopped timers, and
        // the cleared flag makes rewardedBtnCallback refuse a claim.
        m_isRewarded = false;
        show(m_giftOn, false);
        show(m_giftOff, true);
        show(m_adOn, false);
        show(m_adOff, true);
        if (UITimer* t = m_giftTimer.get()) t->Stop();
        if (UITimer* t = m_adTimer.get()) t->Stop();
    }
    // The count goes on a second line under the label, so two adverts left reads "2/3". The 3 is
    // part of the format and does not follow the daily limit if that changes.
    if (engine::Text* t = m_counterText.get())
        t->text = engine::Format("{0}\n{1}/3", UISkin::Text(kAdsLeftText, t), ads);
    AdvertService* adverts = AdvertService::Get();
    bool ready = adverts && adverts->IsRewardedReady();
    // Stricter than the panel: the advert panel can be visible with its button disabled while no
    // advert is loaded. The advert-loaded event then refreshes and enables it.
    if (engine::Button* b = m_adButton.get()) b->SetInteractable(ads > 0 && ready && connected());
}

// The sound plays even when the claim is refused. After a claim, the final refresh recomputes
// m_isRewarded from the new stamp, so a second touch finds the gift no longer due.
void BonusPopup::rewardedBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    UserManager* user = UserManager::Instance();
    if (!connected() || !m_isRewarded || !user) return;
    user->ModifyBonusTimeStamp(nowSeconds());
    user->ModifyRuby(kHourGiftRuby, "hourgift");  // saves the time stamp too
    RewardPopup::Show(static_cast<int>(RewardType::Ruby), kHourGiftRuby);
    refresh();
}

// Works in two messages: the first hands over the reward handler, the second shows the advert. The
// handler has to be registered first so that it is in place when the advert finishes.
void BonusPopup::adBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    if (!Reachability::IsReachable()) {
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK));
        return;
    }
    UserManager* user = UserManager::Instance();
    // The quota is read again at the touch, as the button's state dates from the last refresh.
    int count = user ? user->ADCount() : 0;
    if (count <= 0) return;
    Adapter* adapter = Adapter::Instance();
    if (!adapter) return;
    engine::Weak<BonusPopup> self = this;
    // The count is captured at the touch, so 3 left becomes 2 on reward. The profile is looked up
    // anew and the popup is held weakly: if the popup has closed, the rubies are still granted and
    // only the refresh is skipped.
    adapter->Send(MESSAGE::AD_REWARD_RECEIVE, std::function<void()>([self, count] {
                      UserManager* u = UserManager::Instance();
                      if (!u) return;
                      u->SetADCount(count - 1);
                      u->ModifyRuby(kAdvertRuby, "ad_reward");
                      RewardPopup::Show(static_cast<int>(RewardType::Ruby), kAdvertRuby);
                      if (BonusPopup* p = self.get()) p->refresh();
                  }));
    // Blocks a second touch while the advert starts; a later refresh enables the button again if
    // its conditions hold.
    if (engine::Button* b = m_adButton.get()) b->SetInteractable(false);
    adapter->Send(MESSAGE::AD_REWARD_SHOW, std::string("bonus"));
}

void BonusPopup::ExitBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(false);
    close();
}

// Same path as the close button, sound included; returning true marks the key as handled so it
// does not reach the screen below.
bool BonusPopup::backkey() {
    ExitBtnCallback();
    return true;
}

// Reports the panel as last drawn by refresh(), without asking the clock again.
bool BonusPopup::hourlyAvailable() const {
    return shown(m_giftOn);
}

bool BonusPopup::advertAvailable() const {
    return shown(m_adOn);
}

bool BonusPopup::advertButtonUsable() const {
    engine::Button* b = m_adButton.get();
    return b && b->interactable();
}

std::string BonusPopup::counterLabel() const {
    engine::Text* t = m_counterText.get();
    return t ? t->text : std::string{};
}

// ---- template
// ----------------------------------------------------------------------------------------------

engine::GameObject* BonusPopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    auto* p = f.root->AddComponent<BonusPopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(UIText::GIFT));
    engine::Weak<BonusPopup> self = p;
    f.close->onClick.Add([self] {
        if (BonusPopup* b = self.get()) b->ExitBtnCallback();
    });

    // Each gift: a box with its icon and name, and either its button or its countdown.
    auto section = [&](const char* name, float y, int titleId, const char* iconName, int buttonText,
                       UISkin::ButtonColor color, engine::Weak<engine::GameObject>& on,
                       engine::Weak<engine::GameObject>& off, engine::Weak<UITimer>& timer,
                       engine::Weak<engine::Button>& button, int waitText) {
        // Each box is 548 wide, leaving 36 units on both sides of the 620-wide card. The created
        // parts are returned through the reference parameters, so one lambda fills the members of
        // both gifts.
        engine::RectTransform* box = Box(name, f.card, 36.f, y, kWidth - 72.f, 270.f);
        UISkin::AddImage(box, {UISkin::Panel().sprite, c.well}, true);
        UISkin::AddImage(Box("Icon", box, 24.f, 24.f, 110.f, 110.f), UISkin::Icon(iconName), false);
        engine::Text* title = UISkin::AddLabel(Box("Title", box, 150.f, 24.f, kWidth - 72.f - 170.f, 56.f),
                                               "", 34, c.text, TextAnchor::MiddleLeft);
        UISkin::SetText(title, titleId);
        engine::Text* amount = UISkin::AddLabel(Box("Amount", box, 150.f, 80.f, 200.f, 48.f), "", 32, c.gold,
                                                TextAnchor::MiddleLeft);
        // Fixed text for both sections, so it must be changed together with kHourGiftRuby and
        // kAdvertRuby.
        amount->text = "x10";
        engine::RectTransform* onRt = Box("Available", box, 0.f, 150.f, kWidth - 72.f, 110.f);
        UISkin::LabelButton b =
            UISkin::MakeButton("Button", onRt, 60.f, 6.f, kWidth - 72.f - 120.f, 96.f, color, "");
        UISkin::SetText(b.label, buttonText);
        button = b.button;
        on = onRt->gameObject();
        // Covers the same rectangle as the available panel, which is why refresh() must show
        // exactly one of the two.
        engine::RectTransform* offRt = Box("Waiting", box, 0.f, 150.f, kWidth - 72.f, 110.f);
        engine::Text* wait = UISkin::AddLabel(Box("Label", offRt, 24.f, 0.f, 300.f, 100.f), "", 28, c.muted,
                                              TextAnchor::MiddleLeft);
        UISkin::SetText(wait, waitText);
        // Shows the no-connection text until the timer is given a time to count to.
        engine::Text* clock =
            UISkin::AddLabel(Box("Timer", offRt, 320.f, 0.f, 200.f, 100.f), UITimer::FORMAT_CONNECT_FAIL, 40,
                             c.text, TextAnchor::MiddleRight);
        auto* t = clock->gameObject()->AddComponent<UITimer>();
        t->m_text = clock;
        timer = t;
        off = offRt->gameObject();
        return box;
    };
    section("HourlyGift", 112.f, static_cast<int>(UIText::HOURLY_GIFT), "Icon_Gift",
            static_cast<int>(UIText::CLAIM), UISkin::ButtonColor::Green, p->m_giftOn, p->m_giftOff,
            p->m_giftTimer, p->m_giftButton, static_cast<int>(UIText::NEXT_GIFT_IN));
    engine::RectTransform* ad =
        section("AdvertBonus", 400.f, static_cast<int>(UIText::FREE_RUBIES), "Icon_Jewel",
                static_cast<int>(UIText::WATCH_AD), UISkin::ButtonColor::Blue, p->m_adOn, p->m_adOff,
                p->m_adTimer, p->m_adButton, static_cast<int>(UIText::COME_BACK_TOMORROW));
    // Only the advert section has a counter, placed at the right of the returned box: it starts at
    // 288 and ends 20 units before the edge.
    p->m_counterText = UISkin::AddLabel(Box("Counter", ad, kWidth - 72.f - 260.f, 76.f, 240.f, 70.f), "", 22,
                                        c.muted, TextAnchor::MiddleRight, false);
    p->m_giftButton->onClick.Add([self] {
        if (BonusPopup* b = self.get()) b->rewardedBtnCallback();
    });
    p->m_adButton->onClick.Add([self] {
        if (BonusPopup* b = self.get()) b->adBtnCallback();
    });
    // Comes last, so the panels, timers and buttons that refresh() reads are all in place by then.
    f.root->SetActive(true);
    return f.root;
}
