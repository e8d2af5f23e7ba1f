/*
 * Offers a paid continue or giving up after a failed stage. Build() creates the layout and
 * connects the buttons; each time the popup is enabled it works out the price and row count from
 * the scene's continue count and fills the labels. The price is kept in m_cost, so the amount
 * shown is the one tested and charged when the player continues.
 */
#include "stage/screen/FailPopup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/data/StageData.h"
#include "stage/screen/ResultPopup.h"
#include "ui/AudioManager.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/UIManager.h"
#include "ui/UISkin.h"
#include "ui/UITextScale.h"

using engine::TextAnchor;

namespace {
constexpr float kWidth = 600.f, kHeight = 640.f;
}

void FailPopup::OnEnable() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->Play("Result_Fail", true, 0.1f, false, 1.f, true);
    GameScene* g = GameScene::Instance();
    int count = g ? g->m_continueCount : 0;
    // The first continue offers one row, the second two, and from the third on it stays at three.
    // The number feeds the text and rows(); continuePlay() is not given it.
    m_rows = std::min(count + 1, 3);
    m_cost = StageData::GetContinueCost(count);
    if (engine::Text* t = m_mainText.get())
        if (Localization* loc = Localization::Instance()) t->text = loc->GetPlural(kMainText, m_rows, t);
    if (engine::Text* t = m_costText.get()) t->text = UISkin::WithThousands(m_cost);
    UserManager* user = UserManager::Instance();
    if (engine::Text* t = m_rubyText.get()) t->text = UISkin::WithThousands(user ? user->Coin() : 0);
}

// The click sounds even when the continue is refused. A missing user or scene, or too few rubies,
// returns before anything changes, so the popup stays open and the player can still give up.
void FailPopup::ContinueBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    UserManager* user = UserManager::Instance();
    GameScene* g = GameScene::Instance();
    if (!user || !g || !user->IsConsumableRuby(m_cost)) return;
    // The payment is taken before play resumes, and the popup closes last.
    user->ModifyRuby(-m_cost, "continue");
    g->continuePlay();
    close();
}

// Hands over to the result popup without calling close() itself.
void FailPopup::ExitBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(false);
    if (GameScene* g = GameScene::Instance()) g->activeUIBackground(true);
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(ResultPopup::kName);
}

// The back key gives up just as the exit button does, and true reports the key as handled.
bool FailPopup::backkey() {
    ExitBtnCallback();
    return true;
}

// Reads the label itself, so it returns what is on display, or an empty string once the label is
// gone.
std::string FailPopup::message() const {
    engine::Text* t = m_mainText.get();
    return t ? t->text : std::string{};
}

std::string FailPopup::costLabel() const {
    engine::Text* t = m_costText.get();
    return t ? t->text : std::string{};
}

// Positions are worked out from the card size, so a new kWidth moves the centred boxes along with
// it. The balance box starts at 600 / 2 - 110 = 190 and is 220 wide, which leaves 190 on both
// sides.
engine::GameObject* FailPopup::Build(engine::Transform* parent) {
    using UISkin::Box;
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, false);
    auto* p = f.root->AddComponent<FailPopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(UIText::CONTINUE_QUESTION));
    f.title->color = c.gold;
    p->m_mainText = UISkin::AddLabel(Box("MainText", f.card, 44.f, 110.f, kWidth - 88.f, 170.f), "",
                                     UISkin::kBodySize, c.text, TextAnchor::MiddleCenter, false);

    // The player's rubies, so the price can be weighed.
    engine::RectTransform* balance = Box("Balance", f.card, kWidth * 0.5f - 110.f, 290.f, 220.f, 64.f);
    UISkin::AddImage(balance, {UISkin::Panel().sprite, c.well}, true);
    UISkin::AddImage(Box("Icon", balance, 12.f, 6.f, 52.f, 52.f),
                     UISkin::Icon("Icon_Jewel", {nullptr, c.ruby}), false);
    p->m_rubyText = UISkin::AddLabel(Box("Amount", balance, 70.f, 4.f, 136.f, 56.f), "0", 30, c.text,
                                     TextAnchor::MiddleRight);

    // Continue: its price on the button, beside the ruby.
    engine::RectTransform* go = Box("ContinueButton", f.card, 60.f, 384.f, kWidth - 120.f, 110.f);
    p->m_continueButton =
        UISkin::AddButton(UISkin::AddImage(go, UISkin::Button(UISkin::ButtonColor::Green), true, true));
    engine::Text* label =
        UISkin::AddLabel(Box("Label", go, 24.f, 6.f, 260.f, 88.f), "", UISkin::kButtonTextSize,
                         engine::Color::white(), TextAnchor::MiddleLeft);
    UISkin::SetText(label, static_cast<int>(UIText::CONTINUE));
    // Inside the 480 wide button the icon spans 270 to 330 and the price 338 to 458.
    p->m_icon = UISkin::AddImage(Box("Icon", go, kWidth - 330.f, 22.f, 60.f, 60.f),
                                 UISkin::Icon("Icon_Jewel", {nullptr, c.ruby}), false);
    p->m_costText = UISkin::AddLabel(Box("Cost", go, kWidth - 262.f, 6.f, 120.f, 88.f), "", 38,
                                     engine::Color::white(), TextAnchor::MiddleLeft);

    // Centred like the balance box, from 170 to 430, and its bottom edge at 606 stays within the
    // card height of 640.
    UISkin::LabelButton exit = UISkin::MakeButton("ExitButton", f.card, kWidth * 0.5f - 130.f, 516.f, 260.f,
                                                  90.f, UISkin::ButtonColor::Gray, "");
    UISkin::SetText(exit.label, static_cast<int>(PopupText::GIVE_UP));
    p->m_exitButton = exit.button;

    // The handlers hold a weak handle, so a click that comes after the popup is destroyed does
    // nothing.
    engine::Weak<FailPopup> self = p;
    p->m_continueButton->onClick.Add([self] {
        if (FailPopup* f2 = self.get()) f2->ContinueBtnCallback();
    });
    exit.button->onClick.Add([self] {
        if (FailPopup* f2 = self.get()) f2->ExitBtnCallback();
    });
    // Activation comes last, so an OnEnable() that it sets off finds the labels already assigned
    // and can fill them.
    f.root->SetActive(true);
    return f.root;
}
