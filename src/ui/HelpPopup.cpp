/*
 * Shows one of two sets of help pages and turns through them. The opener stores the wanted set in
 * the static Type and asks UIManager for the popup; OnEnable reads Type, shows that set's group
 * and collects its children into m_pages. The arrow callbacks move m_index inside that list, and
 * showPage brings the visible page and the label in line with it. Build creates both groups once,
 * so opening only switches objects on and off.
 */
#include "ui/HelpPopup.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationTextIds.h"
#include "ui/UIManager.h"
#include "ui/UISkin.h"

using engine::TextAnchor;
using UISkin::Box;

namespace {
constexpr float kWidth = 620.f, kHeight = 820.f;
/// The pages of each help set: the picture and the text of each page.
struct Page {
    // Name of the icon that UISkin looks up for the page's picture.
    const char* icon;
    HelpText text;
};
const std::vector<Page> kWeeklyPages = {{"Icon_Stage", HelpText::WEEKLY_SCORE},
                                        {"Icon_Retry", HelpText::WEEKLY_ROUND},
                                        {"Icon_Gift", HelpText::WEEKLY_REWARD}};
const std::vector<Page> kStarPages = {{"Star_On", HelpText::STAR_SCORE},
                                      {"Icon_Ranking", HelpText::STAR_REPLAY}};

void sound(bool positive) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(positive);
}
}  // namespace

HelpPopup* HelpPopup::show(int type) {
    // Has to be set before ShowPopup, because OnEnable picks the pages by it when the popup
    // becomes active.
    Type = type;
    UIManager* ui = UIManager::Instance();
    // Without a UIManager, or when it gives no popup, the caller gets null.
    engine::GameObject* go = ui ? ui->ShowPopup(kName) : nullptr;
    return go ? go->GetComponent<HelpPopup>() : nullptr;
}

HelpPopup* HelpPopup::WeeklyShow() {
    return show(INDEX_WEEKLY);
}

HelpPopup* HelpPopup::ManuallyShow() {
    return show(INDEX_MANUALLY);
}

void HelpPopup::OnEnable() {
    // Any value other than INDEX_MANUALLY counts as weekly, so the index into the titles is always
    // 0 or 1.
    int type = Type == INDEX_MANUALLY ? INDEX_MANUALLY : INDEX_WEEKLY;
    UISkin::SetText(m_titleText.get(), TITLE_TEXT_INDEX[static_cast<size_t>(type)]);
    // Collected anew at each opening, since the set may differ from the last one.
    m_pages.clear();
    for (size_t i = 0; i < m_list.size(); ++i) {
        engine::GameObject* group = m_list[i].get();
        if (!group) continue;
        bool mine = static_cast<int>(i) == type;
        group->SetActive(mine);
        if (mine)
            for (engine::Transform* page : group->transform()->children())
                m_pages.push_back(page->gameObject());
    }
    // A set with a single page needs no arrows or page label.
    if (engine::GameObject* nav = m_downSet.get()) nav->SetActive(m_pages.size() > 1);
    showPage();
}

void HelpPopup::OnDisable() {
    // The next opening starts at the first page again, whichever set it shows.
    m_index = 0;
}

void HelpPopup::showPage() {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (engine::GameObject* page = m_pages[i].get()) page->SetActive(static_cast<int>(i) == m_index);
    // The index counts from 0 and the label from 1: the weekly set opens with "1/3".
    if (engine::Text* t = m_pageText.get()) t->text = engine::Format("{0}/{1}", m_index + 1, pageCount());
}

void HelpPopup::PrevBtnCallback() {
    sound(true);
    // The pages do not wrap around; at either end the arrow still sounds but the page stays.
    if (m_index <= 0) return;
    --m_index;
    showPage();
}

void HelpPopup::NextBtnCallback() {
    sound(true);
    if (m_index + 1 >= pageCount()) return;
    ++m_index;
    showPage();
}

void HelpPopup::ExitBtnCallback() {
    sound(false);
    close();
}

bool HelpPopup::backkey() {
    ExitBtnCallback();
    return false;
}

engine::GameObject* HelpPopup::shownPage() const {
    // Also covers an empty set, where index 0 is already out of range.
    if (m_index < 0 || m_index >= pageCount()) return nullptr;
    return m_pages[static_cast<size_t>(m_index)].get();
}

std::string HelpPopup::pageLabel() const {
    engine::Text* t = m_pageText.get();
    return t ? t->text : std::string{};
}

std::string HelpPopup::title() const {
    engine::Text* t = m_titleText.get();
    return t ? t->text : std::string{};
}

bool HelpPopup::navigationShown() const {
    engine::GameObject* nav = m_downSet.get();
    return nav && nav->activeSelf();
}

// ---- template
// ----------------------------------------------------------------------------------------------

engine::GameObject* HelpPopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    auto* p = f.root->AddComponent<HelpPopup>();
    p->_isPopup = true;
    p->m_titleText = f.title;
    // The buttons hold the popup weakly, so a click after it is gone calls nothing.
    engine::Weak<HelpPopup> self = p;
    auto bind = [self](engine::Button* b, void (HelpPopup::*fn)()) {
        b->onClick.Add([self, fn] {
            if (HelpPopup* h = self.get()) (h->*fn)();
        });
    };
    bind(f.close, &HelpPopup::ExitBtnCallback);

    // The order has to follow INDEX_WEEKLY and INDEX_MANUALLY, as OnEnable compares the position
    // in m_list with the type. A third set also needs room in m_list, a title, a higher loop bound
    // and its own case in OnEnable.
    const std::vector<Page>* sets[] = {&kWeeklyPages, &kStarPages};
    for (size_t i = 0; i < 2; ++i) {
        engine::RectTransform* group =
            Box(i == 0 ? "Weekly" : "Manually", f.card, 36.f, 112.f, kWidth - 72.f, 560.f);
        for (size_t n = 0; n < sets[i]->size(); ++n) {
            const Page& page = (*sets[i])[n];
            // Pages lie on top of each other at the same place; showPage leaves one of them
            // visible.
            engine::RectTransform* rt =
                Box("Page" + std::to_string(n + 1), group, 0.f, 0.f, kWidth - 72.f, 560.f);
            UISkin::AddImage(rt, {UISkin::Panel().sprite, c.well}, true);
            UISkin::AddImage(Box("Picture", rt, (kWidth - 72.f - 160.f) * 0.5f, 40.f, 160.f, 160.f),
                             UISkin::Icon(page.icon), false);
            engine::Text* body = UISkin::AddLabel(Box("Text", rt, 36.f, 230.f, kWidth - 144.f, 300.f), "",
                                                  UISkin::kBodySize, c.text, TextAnchor::MiddleCenter, false);
            UISkin::SetText(body, static_cast<int>(page.text));
        }
        // OnEnable takes each child of this group for a page, so nothing else may be placed
        // directly in it.
        p->m_list[i] = group->gameObject();
    }

    engine::RectTransform* nav = Box("DownSet", f.card, 36.f, 690.f, kWidth - 72.f, 100.f);
    p->m_downSet = nav->gameObject();
    auto arrow = [&](const char* name, float x, const char* icon, void (HelpPopup::*fn)()) {
        engine::RectTransform* rt = Box(name, nav, x, 6.f, 120.f, 88.f);
        engine::Button* b =
            UISkin::AddButton(UISkin::AddImage(rt, UISkin::Button(UISkin::ButtonColor::Blue), true, true));
        UISkin::AddImage(Box("Icon", rt, 38.f, 20.f, 44.f, 44.f), UISkin::Icon(icon), false);
        bind(b, fn);
    };
    arrow("PrevButton", 0.f, "Icon_Prev", &HelpPopup::PrevBtnCallback);
    arrow("NextButton", kWidth - 72.f - 120.f, "Icon_Next", &HelpPopup::NextBtnCallback);
    // Fits between the arrows: in a bar 548 wide they cover 0 to 120 and 428 to 548, and the label
    // 140 to 408.
    p->m_pageText = UISkin::AddLabel(Box("PageText", nav, 140.f, 6.f, kWidth - 72.f - 280.f, 88.f), "", 36,
                                     c.text, TextAnchor::MiddleCenter);
    // Comes last, since OnEnable reads the title, groups, navigation and label set above.
    f.root->SetActive(true);
    return f.root;
}
