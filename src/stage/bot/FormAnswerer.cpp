/*
 * Gets past a blocking form by tapping its button with a synthetic finger. Each frame Update asks
 * nextButton which button is due, waits until that same button has been due for settleFrames
 * frames, then sends the touch down in one frame and the touch up in the next. Press is the direct
 * route: it sends both phases in one call and leaves the waiting state and the answered count
 * alone.
 */
#include "stage/bot/FormAnswerer.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Weak.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/AdvertService.h"
#include "platform/ConsentService.h"
#include "platform/CrossPromotion.h"
#include "platform/GameServicesSignIn.h"
#include "stage/GameScene.h"
#include "ui/AgreePopup.h"
#include "ui/NoticePopup.h"

namespace {
engine::Weak<FormAnswerer> g_answerer;
/// A finger the stage's aiming never uses.
constexpr int kFinger = 7;
}  // namespace

FormAnswerer* FormAnswerer::Install() {
    if (FormAnswerer* a = g_answerer.get()) return a;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    auto* a = go->AddComponent<FormAnswerer>();
    engine::Object::DontDestroyOnLoad(go);
    g_answerer = a;
    return a;
}

FormAnswerer* FormAnswerer::Existing() {
    return g_answerer.get();
}

namespace {
engine::Button* namedButton(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<engine::Button>() : nullptr;
}

/// The centre of an active, interactable button in screen pixels; false when it cannot be pressed.
bool centreOf(engine::Button* button, engine::Vector2& pixels) {
    engine::GameObject* go = button ? button->gameObject() : nullptr;
    auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    engine::Canvas* canvas = go ? go->GetComponentInParent<engine::Canvas>() : nullptr;
    // A non-null rt implies a non-null button, so the calls on button are not reached without one.
    if (!rt || !canvas || !button->IsInteractable() || !go->activeInHierarchy()) return false;
    engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corners 0 and 2 are taken as opposite, so their mean is the centre: (100, 40) and (300, 100)
    // give (200, 70).
    pixels = canvas->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    return true;
}
}  // namespace

bool FormAnswerer::ButtonCentre(const std::string& name, engine::Vector2& pixels) {
    return centreOf(namedButton(name), pixels);
}

bool FormAnswerer::Press(const std::string& name) {
    engine::Vector2 at;
    if (!ButtonCentre(name, at)) return false;
    engine::Application& app = engine::Application::Get();
    app.InjectTouch(kFinger, engine::TouchPhase::Began, at);
    app.InjectTouch(kFinger, engine::TouchPhase::Ended, at);
    return true;
}

engine::Button* FormAnswerer::nextButton() const {
    engine::Vector2 at;
    // The agreement: every box first, then confirm.
    if (AgreePopup* agree = AgreePopup::Current(); agree && !agree->isConfirmed())
        return namedButton(agree->bothAgreed() ? AgreePopup::kConfirmButton : AgreePopup::kAllAgreeButton);
    for (const char* name :
         {ConsentService::kAcceptButton, CrossPromotion::kCloseButton, GameServicesSignIn::kAcceptButton})
        if (ButtonCentre(name, at)) return namedButton(name);
    if (AdvertService* ads = AdvertService::Get(); ads && ads->panel() && ads->rewardedSecondsLeft() <= 0.f)
        if (ButtonCentre(AdvertService::kCloseButton, at)) return namedButton(AdvertService::kCloseButton);
    // A notice that holds the stage before its first turn (the result's popups are the bot's).
    GameScene* g = GameScene::Instance();
    // Cancel is preferred, and OK serves only a notice that has no cancel button.
    if (NoticePopup* notice = NoticePopup::Current(); notice && g && g->status() == GameStatus::INIT)
        return notice->cancelButton() ? notice->cancelButton() : notice->okButton();
    return nullptr;
}

void FormAnswerer::Update() {
    engine::Application& app = engine::Application::Get();
    // The release comes before any new choice and reuses m_at, so it lands where the finger went
    // down even if the button has moved or gone. Clearing m_seen makes the next button wait its
    // full time, even if it is the same one.
    if (m_fingerDown) {
        m_fingerDown = false;
        app.InjectTouch(kFinger, engine::TouchPhase::Ended, m_at);
        ++m_answered;
        m_seen.reset();
        m_frames = 0;
        return;
    }
    engine::Button* button = nextButton();
    if (button != m_seen.get()) {
        m_seen = button;
        m_frames = 0;
        return;
    }
    // With settleFrames at 8, the touch goes down on the eighth update after the one that first
    // saw the button.
    if (!button || ++m_frames < settleFrames) return;
    // A button that cannot be pressed yet keeps its count, so it is tried again every frame.
    if (!centreOf(button, m_at)) return;
    app.InjectTouch(kFinger, engine::TouchPhase::Began, m_at);
    m_fingerDown = true;
}
