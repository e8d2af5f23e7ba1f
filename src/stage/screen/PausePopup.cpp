/*
 * Builds the pause overlay and funnels its ways of closing into one path. The buttons and the back
 * key play a button sound and then deactivate the object; the deactivation runs OnDisable, which
 * lifts the audio pause and tells the stage to resume. The closing methods therefore do not call
 * the stage themselves.
 */
#include "stage/screen/PausePopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "stage/GameScene.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationTextIds.h"
#include "ui/UISkin.h"

using engine::TextAnchor;

void PausePopup::OnEnable() {
    if (AudioManager* audio = AudioManager::Instance()) audio->Pause(true);
}

// Resuming hangs on the deactivation itself, so play goes on however the overlay gets hidden, even
// when no button sound was played. A missing audio manager or stage is skipped.
void PausePopup::OnDisable() {
    if (AudioManager* audio = AudioManager::Instance()) audio->Pause(false);
    if (GameScene* g = GameScene::Instance()) g->resumePlay();
}

void PausePopup::closeWithoutSound() {
    gameObject()->SetActive(false);
}

void PausePopup::close() {
    closeWithoutSound();
}

void PausePopup::ContinueBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    close();
}

void PausePopup::ExitBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(false);
    close();
}

bool PausePopup::backkey() {
    ExitBtnCallback();
    return true;
}

engine::GameObject* PausePopup::Build(engine::Transform* parent) {
    using UISkin::Box;
    const auto& c = UISkin::kColors;
    engine::RectTransform* panel = engine::RectTransform::Create(kName, parent, false);
    panel->StretchToParent();
    auto* p = panel->gameObject()->AddComponent<PausePopup>();
    // The whole overlay resumes: a tap anywhere goes back to play.
    engine::Button* anywhere = UISkin::AddButton(UISkin::AddImage(panel, {nullptr, c.dim}, false, true));
    // None keeps the full-screen dim layer from changing its look when it is pressed.
    anywhere->transition = engine::Selectable::Transition::None;

    // The card is centred on a 720 by 1280 layout: its left edge is (720 - 500) / 2 = 110 and its
    // top (1280 - 400) / 2 = 440.
    const float w = 500.f, h = 400.f;
    engine::RectTransform* card = Box("Card", panel, (720.f - w) * 0.5f, (1280.f - h) * 0.5f, w, h);
    UISkin::AddImage(card, UISkin::Panel(), true, true);
    engine::Text* title = UISkin::AddLabel(Box("Title", card, 40.f, 40.f, w - 80.f, 80.f), "", 56, c.text,
                                           TextAnchor::MiddleCenter);
    UISkin::SetText(title, static_cast<int>(UIText::PAUSE));
    engine::Text* hint = UISkin::AddLabel(Box("Hint", card, 30.f, 130.f, w - 60.f, 70.f), "", 26, c.muted,
                                          TextAnchor::MiddleCenter, false);
    UISkin::SetText(hint, static_cast<int>(UIText::PAUSE_HINT));
    UISkin::LabelButton go =
        UISkin::MakeButton("Resume", card, 90.f, 240.f, w - 180.f, 110.f, UISkin::ButtonColor::Green, "");
    UISkin::SetText(go.label, static_cast<int>(UIText::RESUME));
    p->m_continue = go.button;
    engine::RectTransform* x = Box("CloseButton", card, w - 84.f, 18.f, 66.f, 66.f);
    p->m_exit = UISkin::AddButton(UISkin::AddImage(x, UISkin::Button(UISkin::ButtonColor::Red), true, true));
    UISkin::AddImage(Box("Icon", x, 15.f, 13.f, 36.f, 36.f), UISkin::Icon("Icon_Close"), false);

    // The handlers hold a weak reference, so a click that arrives after the popup is gone does
    // nothing.
    engine::Weak<PausePopup> self = p;
    auto resume = [self] {
        if (PausePopup* pp = self.get()) pp->ContinueBtnCallback();
    };
    go.button->onClick.Add(resume);
    anywhere->onClick.Add(resume);
    p->m_exit->onClick.Add([self] {
        if (PausePopup* pp = self.get()) pp->ExitBtnCallback();
    });
    return panel->gameObject();
}
