/*
 * Lays out one button per language and turns clicks into a confirmed language change. A click goes
 * to Select, which only moves m_selectedLanguage and repaints; nothing is stored yet.
 * ExitBtnCallback, reached from the close button and from backkey, compares that selection with
 * current() and either closes or asks first. Both arrays are indexed through slot(), so Build,
 * paint and toggleOf depend on the same mapping.
 */
#include "ui/LanguagePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/PlayerPrefs.h"
#include "stage/StageScene.h"
#include "ui/AudioManager.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/UIManager.h"
#include "ui/UISkin.h"

namespace {
constexpr float kWidth = 640.f, kHeight = 1000.f;

// English stands in when there is no Localization service, so the popup can still paint and
// compare.
LocalizationType current() {
    Localization* loc = Localization::Instance();
    return loc ? loc->languageCode() : LocalizationType::en;
}

// Language codes start at 1 and the arrays at 0, so code 1 lands in slot 0. Code 0 would wrap to a
// huge index, which is why toggleOf checks the code before calling this.
size_t slot(LocalizationType t) {
    return static_cast<size_t>(static_cast<int>(t) - 1);
}
}  // namespace

// Enabling starts again from the current language, which drops a selection that was not confirmed.
void LanguagePopup::OnEnable() {
    m_selectedLanguage = current();
    paint();
}

void LanguagePopup::paint() {
    for (LocalizationType t : kAllLanguages)
        if (engine::Image* img = m_toggleImageList[slot(t)].get()) {
            UISkin::Look look = UISkin::Button(t == m_selectedLanguage ? UISkin::ButtonColor::Green
                                                                       : UISkin::ButtonColor::Gray);
            img->sprite = look.sprite;
            img->color = look.color;
        }
}

void LanguagePopup::Select(LocalizationType type) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    if (!IsLanguageCode(static_cast<int>(type))) return;
    m_selectedLanguage = type;
    paint();
}

void LanguagePopup::ExitBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(false);
    if (m_selectedLanguage == current()) {
        close();
        return;
    }
    // The answer comes later, when the popup may be gone, so the callbacks hold a weak reference
    // and their own copy of the choice.
    engine::Weak<LanguagePopup> self = this;
    LocalizationType chosen = m_selectedLanguage;
    NoticePopup::TwoButtonShow(
        -1, kChangeText,
        [chosen] {
            if (Localization* loc = Localization::Instance()) loc->ChangeLanguageCode(chosen);
            PlayerPrefs::SetInt("QRV_RESUME", 1);
            // Saved before the scene change, so the language set by ChangeLanguageCode and the
            // value above are written together.
            PlayerPrefs::Save();
            std::string scene =
                engine::SceneManager::IsRegistered(kRestartScene) ? kRestartScene : StageScene::kSceneName;
            if (UIManager* ui = UIManager::Instance()) ui->ChangeScene(scene);
        },
        [self] {
            if (LanguagePopup* p = self.get()) {
                p->m_selectedLanguage = current();
                p->paint();
            }
        });
}

bool LanguagePopup::backkey() {
    ExitBtnCallback();
    return true;
}

engine::Button* LanguagePopup::toggleOf(LocalizationType type) const {
    if (!IsLanguageCode(static_cast<int>(type))) return nullptr;
    return m_languageList[slot(type)].get();
}

engine::GameObject* LanguagePopup::Build(engine::Transform* parent) {
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    auto* p = f.root->AddComponent<LanguagePopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(UIText::LANGUAGE));
    engine::Weak<LanguagePopup> self = p;
    f.close->onClick.Add([self] {
        if (LanguagePopup* l = self.get()) l->ExitBtnCallback();
    });
    // The width is (640 - 72 - 16) / 2 = 276, so the columns start at 36 and 328 and the right one
    // ends at 604, 36 short of the edge. Slot 15 sits in row 7, at y = 116 + 7 * 106 = 858.
    const float bw = (kWidth - 72.f - 16.f) * 0.5f;
    for (LocalizationType t : kAllLanguages) {
        size_t i = slot(t);
        float x = 36.f + static_cast<float>(i % 2) * (bw + 16.f);
        float y = 116.f + static_cast<float>(i / 2) * 106.f;
        UISkin::LabelButton b = UISkin::MakeButton("Language_" + std::string(LanguageName(t)), f.card, x, y,
                                                   bw, 92.f, UISkin::ButtonColor::Gray, "");
        // Each language's name is written in its own script.
        if (Localization* loc = Localization::Instance()) {
            const auto& rows = loc->textList();
            auto row = rows.find(LanguageNameTextId(static_cast<int>(t)));
            if (row != rows.end()) b.label->text = row->second.text[static_cast<size_t>(t)];
        }
        // The font follows the button's own language, not the current one, to match the script of
        // the name.
        b.label->language = std::string(FontLanguage(t));
        p->m_languageList[i] = b.button;
        p->m_toggleImageList[i] = static_cast<engine::Image*>(b.button->targetGraphic());
        b.button->onClick.Add([self, t] {
            if (LanguagePopup* l = self.get()) l->Select(t);
        });
    }
    f.root->SetActive(true);
    return f.root;
}
