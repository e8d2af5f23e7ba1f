/*
 * Keeps a growing pool of reward lines on one card and reuses hidden lines before building new
 * ones. A line's own active flag is the shared state: AddReward takes the first inactive line,
 * RewardUnit::Set turns it on or leaves it off, and layout places the active ones and sizes the
 * card to fit. Show gets the popup from the UI manager and then goes through AddReward. OnDisable
 * clears the flags, which frees the whole pool for the next showing.
 */
#include "ui/RewardPopup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationTextIds.h"
#include "ui/RewardUnit.h"
#include "ui/UIManager.h"
#include "ui/UISkin.h"

namespace {
constexpr float kWidth = 600.f;
constexpr float kCell = 168.f;
constexpr int kPerRow = 3;
/// Card height without lines: title, message, button.
constexpr float kChrome = 370.f;
constexpr float kRowHeight = 190.f;
}  // namespace

RewardPopup* RewardPopup::Show(int type, int number) {
    UIManager* ui = UIManager::Instance();
    engine::GameObject* go = ui ? ui->ShowPopup(kName) : nullptr;
    RewardPopup* p = go ? go->GetComponent<RewardPopup>() : nullptr;
    if (p) p->AddReward(type, number);
    return p;
}

// A reused line keeps its index in m_lines, so lines appear in pool order. A new line is built
// only when no hidden one is left; if the list object is gone as well, the reward is dropped.
void RewardPopup::AddReward(int type, int number) {
    RewardUnit* line = nullptr;
    for (auto& w : m_lines)
        if (RewardUnit* u = w.get(); u && !u->gameObject()->activeSelf()) {
            line = u;
            break;
        }
    if (!line) {
        engine::RectTransform* list = m_list.get();
        if (!list) return;
        // The slot is 8 units narrower than its cell; layout adds 4 on the left, which centres it
        // in the cell.
        line = RewardUnit::Build(list, 0.f, 0.f, kCell - 8.f);
        m_lines.emplace_back(line);
    }
    line->Set(type, number);
    layout();
}

void RewardPopup::SetText(int localizationIndex) {
    if (engine::Text* t = m_titleText.get()) {
        UISkin::SetText(t, localizationIndex);
        t->gameObject()->SetActive(true);
    }
}

int RewardPopup::shownLines() const {
    int n = 0;
    for (const auto& w : m_lines)
        if (RewardUnit* u = w.get(); u && u->gameObject()->activeSelf()) ++n;
    return n;
}

std::string RewardPopup::message() const {
    engine::Text* t = m_titleText.get();
    return t && t->gameObject()->activeSelf() ? t->text : std::string{};
}

void RewardPopup::layout() {
    std::vector<RewardUnit*> shown;
    for (auto& w : m_lines)
        if (RewardUnit* u = w.get(); u && u->gameObject()->activeSelf()) shown.push_back(u);
    // Rounds up to whole rows and keeps room for one even when nothing is shown: 0 lines give 1
    // row, 3 give 1, 4 give (4 + 2) / 3 = 2.
    int rows = std::max(1, (static_cast<int>(shown.size()) + kPerRow - 1) / kPerRow);
    for (size_t i = 0; i < shown.size(); ++i) {
        int row = static_cast<int>(i) / kPerRow;
        // A last row that is not full is centred by its own count. With 4 lines, the fourth has
        // inRow 1 and x = (600 - 168) / 2 + 4 = 220, while a full row starts at 52.
        int inRow = std::min(kPerRow, static_cast<int>(shown.size()) - row * kPerRow);
        int col = static_cast<int>(i) % kPerRow;
        float x = (kWidth - static_cast<float>(inRow) * kCell) * 0.5f + static_cast<float>(col) * kCell + 4.f;
        auto* rt = static_cast<engine::RectTransform*>(shown[i]->transform());
        // x was computed from the card's left edge, but the list box starts 40 units in, so that
        // inset is taken off again. Rows go down along negative y.
        rt->SetAnchoredPosition({x - 40.f, -static_cast<float>(row) * kRowHeight});
    }
    float height = kChrome + static_cast<float>(rows) * kRowHeight;
    if (engine::RectTransform* card = m_card.get()) {
        card->SetSizeDelta({kWidth, height});
        // Centres the card in a height of 1280: two rows make it 370 + 380 = 750 high, so its top
        // sits at -265.
        card->SetAnchoredPosition({60.f, -(1280.f - height) * 0.5f});
    }
}

// Without this, AddReward would find no free line at the next showing and old rewards would stay
// beside the new ones. The message text itself is kept; message() hides it by testing the active
// flag.
void RewardPopup::OnDisable() {
    for (auto& w : m_lines)
        if (RewardUnit* u = w.get()) u->gameObject()->SetActive(false);
    if (engine::Text* t = m_titleText.get()) t->gameObject()->SetActive(false);
}

engine::GameObject* RewardPopup::Build(engine::Transform* parent) {
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kChrome + kRowHeight, true);
    auto* p = f.root->AddComponent<RewardPopup>();
    p->_isPopup = true;
    p->m_card = f.card;
    UISkin::SetText(f.title, static_cast<int>(UIText::REWARD));
    f.title->color = UISkin::kColors.gold;
    engine::Text* message =
        UISkin::AddLabel(UISkin::Box("Message", f.card, 40.f, 100.f, kWidth - 80.f, 60.f), "",
                         UISkin::kBodySize, UISkin::kColors.text, engine::TextAnchor::MiddleCenter, false);
    // The label stays hidden until SetText turns it on.
    message->gameObject()->SetActive(false);
    p->m_titleText = message;
    // The lines sit under the message; the button keeps to the card's bottom edge.
    engine::RectTransform* list = UISkin::Box("Lines", f.card, 40.f, 176.f, kWidth - 80.f, kRowHeight);
    p->m_list = list;
    engine::RectTransform* bottom = engine::RectTransform::Create("Bottom", f.card);
    // Anchored to both bottom corners with a width delta of 0, the strip spans the card and
    // follows its bottom edge when layout changes the height.
    bottom->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    bottom->SetPivot({0.5f, 0.f});
    bottom->SetSizeDelta({0.f, 140.f});
    bottom->SetAnchoredPosition({0.f, 0.f});
    UISkin::LabelButton ok =
        UISkin::MakeButton("OkButton", bottom, 170.f, 14.f, 260.f, 96.f, UISkin::ButtonColor::Green, "");
    UISkin::SetText(ok.label, 7000);
    p->m_confirm = ok.button;
    engine::Weak<RewardPopup> self = p;
    auto closeIt = [self] {
        if (RewardPopup* r = self.get()) {
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
            // The button sound has just been played here, so the silent close keeps it from
            // sounding twice.
            r->closeWithoutSound();
        }
    };
    ok.button->onClick.Add(closeIt);
    f.close->onClick.Add(closeIt);
    f.root->SetActive(true);
    return f.root;
}
