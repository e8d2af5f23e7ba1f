/*
 * Drives the in-stage settings popup. OnEnable writes the stage label and build details and then
 * calls refresh, which reads every switch's state from where it is kept (PlayerPrefs,
 * BlockPalette, UITextScale). A switch handler changes its setting and calls refresh again, so the
 * buttons follow the stored state. The remaining buttons open other popups, send a message through
 * Adapter or, for retry, ask first and then reload the stage scene. Build lays the template out
 * from top to bottom and binds the buttons.
 */
#include "ui/OptionPopup.h"

#include "app/Adapter.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/PlayerPrefs.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/screen/BlockPalette.h"
#include "stage/screen/StageFlow.h"
#include "ui/AudioManager.h"
#include "ui/LoadingPanel.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/UIManager.h"
#include "ui/UISkin.h"
#include "ui/UITextScale.h"

using engine::TextAnchor;
using UISkin::Box;

namespace {
constexpr float kWidth = 640.f, kHeight = 1120.f;
constexpr int kStageText = 2012;
constexpr int kSpeedTitle = static_cast<int>(UIText::BALL_SPEED);
constexpr int kSpeedMain = static_cast<int>(UIText::BALL_SPEED_QUESTION);

void sound(bool positive) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(positive);
}
}  // namespace

void OptionPopup::OnEnable() {
    // Build creates the stage button with id -1 and no text, so its label is written here on each
    // enable.
    if (engine::Text* t = stageText.get())
        if (Localization* loc = Localization::Instance()) t->text = loc->GetTextWithoutValue(kStageText, t);
    // Both stay empty when the table is absent, is not a JSON object or has no string under the
    // key; the labels are then cleared. A VersionCode of "1.2" shows as "v 1.2".
    std::string version, bundle;
    if (engine::Application* app = engine::Application::Current())
        if (app->assets().Has(kBuildTable))
            if (auto table = app->assets().Load<engine::JsonAsset>(kBuildTable);
                table && table->data.is_object()) {
                const auto& d = table->data;
                // The type is tested first because get<std::string> throws on a value that is not
                // a string.
                if (d.contains("VersionCode") && d["VersionCode"].is_string())
                    version = engine::Format("v {0}", d["VersionCode"].get<std::string>());
                if (d.contains("BundleCode") && d["BundleCode"].is_string())
                    bundle = engine::Format("goo bundle: {0}", d["BundleCode"].get<std::string>());
            }
    if (engine::Text* t = versionText.get()) t->text = version;
    if (engine::Text* t = bundleText.get()) t->text = bundle;
    refresh();
}

void OptionPopup::showSwitch(const Switch& s, bool on) {
    // Sprite and colour are replaced together, as both belong to the look of a button colour. A
    // switch without an image still gets its on/off text.
    if (engine::Image* img = s.back.get()) {
        UISkin::Look look = UISkin::Button(on ? UISkin::ButtonColor::Green : UISkin::ButtonColor::Gray);
        img->sprite = look.sprite;
        img->color = look.color;
    }
    if (engine::Text* t = s.state.get()) UISkin::SetText(t, static_cast<int>(on ? UIText::ON : UIText::OFF));
}

void OptionPopup::refresh() {
    // With nothing saved, sound and music count as on and the ball speed as normal. Any saved
    // value other than 1 reads as off.
    m_effectOn = PlayerPrefs::GetInt("QRV_SOUND", 1) == 1;
    m_musicOn = PlayerPrefs::GetInt("QRV_SOUND_BG", 1) == 1;
    showSwitch(m_effect, m_effectOn);
    showSwitch(m_music, m_musicOn);
    showSwitch(m_speed, PlayerPrefs::GetInt(KEY_BALL_SPEED, 0) == 1);
    showSwitch(m_colorBlind, BlockPalette::IsColorBlind());
    showSwitch(m_largeText, UITextScale::IsLarge());
}

// ---- buttons ----------------------------------------------------------------------------------------

void OptionPopup::ExitBtnCallback() {
    sound(false);
    close();
}

bool OptionPopup::backkey() {
    // While the loading panel is active the key does nothing here but still returns true, so the
    // popup stays open during the scene change.
    LoadingPanel* panel = loadpanel.get();
    if (!panel || !panel->isActive()) ExitBtnCallback();
    return true;
}

void OptionPopup::StageBtnCallback() {
    sound(true);
    if (GameScene* g = GameScene::Instance()) g->activeUIBackground(true);
    NoticePopup::OpenOrComingSoon(UIScreens::POPUP_STAGE_SELETE);
}

void OptionPopup::RetryBtnCallback() {
    sound(true);
    // The answer arrives after this method has returned, when the popup may be gone, hence the
    // weak handle.
    engine::Weak<OptionPopup> self = this;
    NoticePopup::TwoButtonShow(TEXT_INDEX_TITLE_RETRY, TEXT_INDEX_MAIN_RETRY, [self] {
        auto leave = [] {
            // Without a UserManager the second argument of ChangeScene is false.
            UserManager* user = UserManager::Instance();
            StageFlow::ChangeScene(StageScene::kSceneName, user && user->IsShowAD());
        };
        // Only the loading panel depends on the popup still existing; the scene change below
        // happens either way.
        if (OptionPopup* p = self.get(); p && p->loadpanel) {
            p->loadpanel->Show(LoadingPanel::kDefaultMaxTime, {});
        }
        leave();  // the same stage: GameScene::CurrencyStage is unchanged
    });
}

void OptionPopup::EffectBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) {
        // The branch follows the audio manager's own state, while the switch shown by refresh
        // follows the QRV_SOUND preference, so the two have to agree.
        if (audio->isEffectActive())
            audio->EffectOff();
        else
            audio->EffectOn();
    }
    refresh();
    sound(true);  // heard only when the effects are now on
}

void OptionPopup::MusicBtnCallback() {
    sound(true);
    if (AudioManager* audio = AudioManager::Instance()) {
        // The default of 1 must match the one in refresh: with nothing saved the switch shows on,
        // and the first press takes the BGMOff branch. The switch changes only if the audio
        // manager updates this same key.
        if (PlayerPrefs::GetInt("QRV_SOUND_BG", 1) == 1)
            audio->BGMOff();
        else
            audio->BGMOn();
    }
    refresh();
}

// This asks a question instead of flipping the value: confirm stores 1 and cancel stores 0,
// whatever was set before. The back key on a two-button notice runs the cancel action, so it
// stores 0 as well.
void OptionPopup::SpeedBtnCallback() {
    sound(true);
    engine::Weak<OptionPopup> self = this;
    auto store = [self](int value) {
        // Saves only on a change. With no key saved, store(0) compares 0 with the default 0 and
        // writes nothing.
        if (PlayerPrefs::GetInt(KEY_BALL_SPEED, 0) != value) {
            PlayerPrefs::SetInt(KEY_BALL_SPEED, value);
            PlayerPrefs::Save();
        }
        // The setting is stored even if the popup has gone; only the redraw needs it.
        if (OptionPopup* p = self.get()) p->refresh();
    };
    NoticePopup::TwoButtonShow(
        kSpeedTitle, kSpeedMain, [store] { store(1); }, [store] { store(0); });
}

void OptionPopup::ColorBlindBtnCallback() {
    sound(true);
    BlockPalette::SetColorBlind(!BlockPalette::IsColorBlind());
    refresh();
}

void OptionPopup::LargeTextBtnCallback() {
    sound(true);
    UITextScale::SetLarge(!UITextScale::IsLarge());
    refresh();
}

void OptionPopup::MoreGameBtnCallback() {
    sound(true);
    if (Adapter* adapter = Adapter::Instance())
        adapter->Send(MESSAGE::MOREGAME, std::string(StageScene::kSceneName));
}

void OptionPopup::ShareBtnCallback() {
    sound(true);
    if (Adapter* adapter = Adapter::Instance()) adapter->Send(MESSAGE::SHARE);
}

void OptionPopup::ReviewBtnCallback() {
    sound(true);
    if (Adapter* adapter = Adapter::Instance()) adapter->Send(MESSAGE::REVIEW);
}

void OptionPopup::CommunityBtnCallback() {
    sound(true);
    if (Adapter* adapter = Adapter::Instance()) adapter->Send(MESSAGE::FACEBOOK);
}

void OptionPopup::LanguageBtnCallback() {
    sound(true);
    NoticePopup::OpenOrComingSoon(UIScreens::POPUP_LANGUAGE);
}

void OptionPopup::InformationBtnCallback() {
    sound(true);
    NoticePopup::OpenOrComingSoon(UIScreens::POPUP_INFO);
}

std::string OptionPopup::versionLabel() const {
    engine::Text* t = versionText.get();
    return t ? t->text : std::string{};
}

std::string OptionPopup::bundleLabel() const {
    engine::Text* t = bundleText.get();
    return t ? t->text : std::string{};
}

// ---- template
// ----------------------------------------------------------------------------------------------

engine::GameObject* OptionPopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    auto* p = f.root->AddComponent<OptionPopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(UIText::SETTINGS));
    // Handlers capture this weak handle, so a click that comes after the popup is destroyed is
    // ignored.
    engine::Weak<OptionPopup> self = p;
    auto bind = [self](engine::Button* b, void (OptionPopup::*fn)()) {
        b->onClick.Add([self, fn] {
            if (OptionPopup* o = self.get()) (o->*fn)();
        });
    };
    bind(f.close, &OptionPopup::ExitBtnCallback);

    // Switch rows: an icon, the setting's name, and its on/off button.
    float y = 112.f;
    // Captures y by reference and moves it on by 104 (a row of 92 and a gap of 12). The five rows
    // start at 112, 216, 320, 424 and 528 and leave y at 632, so the order of the calls is the
    // order on screen.
    auto row = [&](const char* name, const char* iconName, int textId, Switch& sw,
                   void (OptionPopup::*fn)()) {
        engine::RectTransform* r = Box(name, f.card, 36.f, y, kWidth - 72.f, 92.f);
        UISkin::AddImage(r, {UISkin::Panel().sprite, c.well}, true);
        UISkin::AddImage(Box("Icon", r, 16.f, 14.f, 64.f, 64.f), UISkin::Icon(iconName), false);
        engine::Text* label =
            UISkin::AddLabel(Box("Label", r, 96.f, 6.f, 290.f, 80.f), "", 30, c.text, TextAnchor::MiddleLeft);
        UISkin::SetText(label, textId);
        // The button starts at 640 - 72 - 170 = 398, 12 past the label's end at 386, and ends at
        // 554, 14 short of the row's right edge at 568.
        UISkin::LabelButton b = UISkin::MakeButton("Switch", r, kWidth - 72.f - 170.f, 12.f, 156.f, 68.f,
                                                   UISkin::ButtonColor::Green, "");
        // showSwitch recolours this image. The static_cast checks nothing, so the button's target
        // graphic has to be an Image; a null one leaves only the text to change.
        sw.back =
            b.button->targetGraphic() ? static_cast<engine::Image*>(b.button->targetGraphic()) : nullptr;
        sw.state = b.label;
        bind(b.button, fn);
        y += 104.f;
    };
    row("Effects", "Icon_Sound", static_cast<int>(UIText::SOUND_EFFECTS), p->m_effect,
        &OptionPopup::EffectBtnCallback);
    row("Music", "Icon_Music", static_cast<int>(UIText::MUSIC), p->m_music, &OptionPopup::MusicBtnCallback);
    row("BallSpeed", "Icon_Speed", static_cast<int>(UIText::BALL_SPEED), p->m_speed,
        &OptionPopup::SpeedBtnCallback);
    row("ColorBlind", "Icon_Palette", static_cast<int>(PopupText::COLOR_BLIND), p->m_colorBlind,
        &OptionPopup::ColorBlindBtnCallback);
    row("LargeText", "Icon_Text", static_cast<int>(PopupText::LARGE_TEXT), p->m_largeText,
        &OptionPopup::LargeTextBtnCallback);

    // Action buttons, two a row.
    y += 8.f;
    // (640 - 72 - 16) / 2 = 276. Column 1 then starts at 36 + 276 + 16 = 328 and ends at 604,
    // which keeps the 36 margin on the right.
    const float bw = (kWidth - 72.f - 16.f) * 0.5f;
    // Unlike row, this leaves y alone because two buttons share a line; the code between the pairs
    // adds 100, a height of 88 and a gap of 12.
    auto action = [&](int column, const char* name, UISkin::ButtonColor color, const char* iconName,
                      int textId, void (OptionPopup::*fn)()) {
        UISkin::LabelButton b =
            UISkin::MakeButton(name, f.card, 36.f + static_cast<float>(column) * (bw + 16.f), y, bw, 88.f,
                               color, "", UISkin::Icon(iconName));
        UITextScale::Track(b.label, 28);
        // An id of -1 leaves the label empty, for text that is filled in elsewhere.
        if (textId > 0) UISkin::SetText(b.label, textId);
        bind(b.button, fn);
        return b.label;
    };
    // The one action label that is kept, since OnEnable has to write its text.
    p->stageText =
        action(0, "StageButton", UISkin::ButtonColor::Blue, "Icon_Stage", -1, &OptionPopup::StageBtnCallback);
    action(1, "RetryButton", UISkin::ButtonColor::Blue, "Icon_Retry", static_cast<int>(UIText::RETRY),
           &OptionPopup::RetryBtnCallback);
    y += 100.f;
    action(0, "LanguageButton", UISkin::ButtonColor::Gray, "Icon_Language",
           static_cast<int>(UIText::LANGUAGE), &OptionPopup::LanguageBtnCallback);
    action(1, "InformationButton", UISkin::ButtonColor::Gray, "Icon_Info",
           static_cast<int>(UIText::INFORMATION), &OptionPopup::InformationBtnCallback);
    y += 100.f;
    action(0, "MoreGamesButton", UISkin::ButtonColor::Gray, "Icon_More", static_cast<int>(UIText::MORE_GAMES),
           &OptionPopup::MoreGameBtnCallback);
    action(1, "ShareButton", UISkin::ButtonColor::Gray, "Icon_Share", static_cast<int>(UIText::SHARE),
           &OptionPopup::ShareBtnCallback);
    // The pairs start at 640, 740, 840 and 940. The last ends at 1028, 36 above the version line
    // at 1064, so another pair would need a taller card.
    y += 100.f;
    action(0, "ReviewButton", UISkin::ButtonColor::Gray, "Star_On", static_cast<int>(UIText::RATE),
           &OptionPopup::ReviewBtnCallback);
    action(1, "CommunityButton", UISkin::ButtonColor::Gray, "Icon_Community",
           static_cast<int>(UIText::COMMUNITY), &OptionPopup::CommunityBtnCallback);

    // Both foot labels start empty and are filled by OnEnable. They end at the card's side
    // margins: the version starts at 36, the bundle ends at 344 + 260 = 604.
    p->versionText = UISkin::AddLabel(Box("Version", f.card, 36.f, kHeight - 56.f, 260.f, 36.f), "", 22,
                                      c.muted, TextAnchor::MiddleLeft, false);
    p->bundleText = UISkin::AddLabel(Box("Bundle", f.card, kWidth - 296.f, kHeight - 56.f, 260.f, 36.f), "",
                                     22, c.muted, TextAnchor::MiddleRight, false);
    // Belongs to the root and not the card. RetryBtnCallback shows it, and backkey checks it
    // before closing.
    p->loadpanel = LoadingPanel::Build(f.root->transform());
    // Switched on last, when the labels and switches that OnEnable writes to are all in place.
    f.root->SetActive(true);
    return f.root;
}
