/*
 * Draws the weekly and star boards that UserManager keeps, and decides on each renewal whether
 * they are fresh enough or must be fetched. Opening the popup clears the display and renews one
 * frame later; the tab buttons, a nickname change and a finished fetch lead back into renew().
 * m_type picks the board and has to be set through select() before the list or the own row is
 * filled. Callbacks hold the popup weakly, so a late answer cannot touch a destroyed one.
 */
#include "online/RankingPopup.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/Leaderboard.h"
#include "online/ServerApi.h"
#include "online/ServerManager.h"
#include "online/UIScrollObject_Rank.h"
#include "online/UIVerticalScroll_Rank.h"
#include "platform/DeviceTools.h"
#include "platform/Reachability.h"
#include "profile/UserManager.h"
#include "ui/AudioManager.h"
#include "ui/HelpPopup.h"
#include "ui/LoadingPanel.h"
#include "ui/LocalizationTextIds.h"
#include "ui/MenuKit.h"
#include "ui/NoticePopup.h"
#include "ui/UISkin.h"

using engine::TextAnchor;
using UISkin::Box;

namespace {
// ---- layout (canvas units) --------------------------------------------------------------------------
constexpr float kWidth = 680.f, kHeight = 1180.f;
// Top edge of the card when centred on a canvas 1280 units high: (1280 - 1180) / 2 = 50. The list
// hangs on the root, not on the card, so Build() needs this to turn card positions into canvas
// positions.
constexpr float kCardTop = (1280.f - kHeight) * 0.5f;
constexpr float kSide = 30.f;
constexpr float kRowWidth = kWidth - 2.f * kSide;
/// The list's window inside the card.
constexpr float kListTop = 250.f, kListBottom = 940.f;
constexpr float kMyRowTop = 956.f;

void sound(bool positive) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(positive);
}

UISkin::Look tabLook(bool on) {
    return UISkin::Button(on ? UISkin::ButtonColor::Blue : UISkin::ButtonColor::Gray);
}
}  // namespace

// ---- opening and closing ------------------------------------------------------------------------------

void RankingPopup::OnEnable() {
    if (UserManager* user = UserManager::Instance()) {
        engine::Weak<RankingPopup> self = this;
        m_nicknameListener = user->OnNicknameChanged.Add([self](const std::string&) {
            RankingPopup* p = self.get();
            UserManager* u = UserManager::Instance();
            if (!p || !u) return;
            // With 240 of the 300 cache seconds used up, 60 remain. A change at 1000 sets
            // refreshTime to 760; at 1060 the age is 300 and the cache still serves, at 1061 it is
            // 301 and the boards are fetched.
            const int64_t back = Leaderboard::Now() - kNicknameRefreshBack;
            if (Leaderboard* w = u->WeelyLeaderboard()) w->refreshTime = back;
            if (Leaderboard* m = u->ManuallyLeaderboard()) m->refreshTime = back;
            p->renewNextFrame();
        });
    }
    // The type comes first because showList() and showPlaceholder() pass m_type on. Each opening
    // starts on the weekly tab with an empty list until the next frame's renewal.
    select(ServerManager::Weekly);
    showList(0);
    showPlaceholder();
    renewNextFrame();
}

void RankingPopup::OnDisable() {
    if (UserManager* user = UserManager::Existing()) user->OnNicknameChanged.Remove(m_nicknameListener);
    m_nicknameListener = 0;
    if (LoadingPanel* panel = m_loadingPanel.get()) panel->Cancel();
    showList(0);
}

void RankingPopup::renewNextFrame() {
    // The popup is passed as a parameter because a coroutine copies its parameters into its own
    // frame; a capture would live in the temporary lambda, which is gone when the coroutine
    // resumes.
    StartCoroutine([](RankingPopup* self) -> engine::Routine {
        co_await engine::NextFrame{};
        self->renew();
    }(this));
}

// ---- renewal ---------------------------------------------------------------------------------------------

void RankingPopup::select(int type) {
    // Only stores the choice and repaints the tabs; the caller has to follow with showList() or
    // renew(), or the former tab's rows stay.
    m_type = type;
    auto tint = [](const engine::Weak<engine::Image>& w, bool on) {
        if (engine::Image* image = w.get()) {
            UISkin::Look look = tabLook(on);
            image->sprite = look.sprite;
            image->color = look.color;
        }
    };
    tint(m_weeklyTab, type == ServerManager::Weekly);
    tint(m_manualTab, type == ServerManager::Manually);
}

// Reads the tab's image rather than m_type, so it reports what is drawn; false when the image is
// gone.
bool RankingPopup::tabOn(int type) const {
    const engine::Image* image = (type == ServerManager::Weekly ? m_weeklyTab : m_manualTab).get();
    return image && image->sprite == tabLook(true).sprite && image->color == tabLook(true).color;
}

// A count of 0 also switches on the empty text, so that text shows while a fetch is running too.
void RankingPopup::showList(int count) {
    if (UIVerticalScroll_Rank* list = m_list.get()) list->Show(m_type, count);
    if (engine::Text* t = m_emptyText.get()) t->gameObject()->SetActive(count == 0);
}

// The count is the difference of the list's index bounds: 0 and 25 mean 25 rows.
int RankingPopup::shownCount() const {
    UIVerticalScroll_Rank* list = m_list.get();
    return list ? list->MAX_INDEX - list->MIN_INDEX : 0;
}

void RankingPopup::showPlaceholder() {
    UIScrollObject_Rank* row = m_myRow.get();
    UserManager* user = UserManager::Instance();
    if (row)
        row->setting(m_type, UIScrollObject_Rank::kPlaceholderPosition,
                     user ? user->Nickname() : std::string(), 0, DeviceTools::NationalCode());
}

// Goes one of three ways: offline clears the rows and shows the notice, however young the cache
// is; a fresh cache is drawn at once; otherwise the boards are fetched and the panel's callback
// calls renew() again. That second call must find a fresh weekly refreshTime, or it would fetch
// once more.
void RankingPopup::renew() {
    UserManager* user = UserManager::Instance();
    LoadingPanel* panel = m_loadingPanel.get();
    if (!user || !panel) return;
    if (!Reachability::IsReachable()) {
        showList(0);
        showPlaceholder();
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK));
        return;
    }
    engine::Weak<RankingPopup> self = this;
    const Leaderboard* weekly = user->WeelyLeaderboard();
    // The weekly board's time decides for both tabs. A refreshTime of 0 counts as never loaded.
    // The limit is inclusive: loaded at 1000, the cache serves up to 1300, and at 1301 the boards
    // are fetched.
    if (weekly && weekly->refreshTime > 0 && Leaderboard::Now() - weekly->refreshTime <= kCacheSeconds) {
        const Leaderboard* board = UIVerticalScroll_Rank::Board(m_type);
        if (!board) {
            showList(0);
            showPlaceholder();
            NoticePopup::ErrorShow(ServerApi::kNoConnection);
            return;
        }
        showList(static_cast<int>(board->userList.size()));
        // A position of 0 is treated like a missing entry, so the row shows the placeholder
        // instead of a place 0.
        if (board->myData && board->myData->position != 0) {
            if (UIScrollObject_Rank* row = m_myRow.get()) row->setting(m_type, *board->myData);
        } else {
            showPlaceholder();
        }
        // Offered on each cached renewal of the weekly tab until OldReceiveable() is true, which
        // RankingRewardPopup sets on confirming; a previous round without entries is not offered.
        const Leaderboard* previous = user->PreviousLeaderboard();
        if (m_type == ServerManager::Weekly && !user->OldReceiveable() && previous &&
            !previous->userList.empty()) {
            // The reward popup opens from the panel's callback. The minimum is 0 here, so the
            // Hide() that follows has no waiting time to sit out.
            panel->Show(0.f, kLoadMaxSeconds, [] {
                if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(UIScreens::POPUP_RANKING_REWARD);
            });
            panel->Hide();
        }
        return;
    }
    // Stale or never loaded: both boards afresh, then renew from the cache.
    showList(0);
    showPlaceholder();
    // Shared because the panel's callback and the fetch's answer both run after this call. It
    // stays false on a failure or when kLoadMaxSeconds run out first, and the callback then shows
    // the network notice.
    auto refreshed = std::make_shared<bool>(false);
    panel->Show(kLoadMinSeconds, kLoadMaxSeconds, [self, refreshed] {
        RankingPopup* p = self.get();
        if (p && *refreshed)
            p->renew();
        else
            NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK));
    });
    engine::Weak<LoadingPanel> weakPanel = panel;
    // Success sets the flag before Hide(), since the panel's callback reads it to choose between
    // renewing and the notice.
    user->GetLeaderBoardData(
        [refreshed, weakPanel] {
            *refreshed = true;
            if (LoadingPanel* p = weakPanel.get()) p->Hide();
        },
        [weakPanel] {
            if (LoadingPanel* p = weakPanel.get()) p->Hide();
        });
}

// ---- buttons ------------------------------------------------------------------------------------------

void RankingPopup::WeeklyBtnCallback() {
    sound(true);
    select(ServerManager::Weekly);
    renew();
}

void RankingPopup::ManuallyBtnCallback() {
    sound(true);
    select(ServerManager::Manually);
    renew();
}

void RankingPopup::HelpBtnCallback() {
    sound(true);
    if (m_type == ServerManager::Weekly)
        HelpPopup::WeeklyShow();
    else
        HelpPopup::ManuallyShow();
}

void RankingPopup::RenameBtnCallback() {
    sound(true);
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(UIScreens::POPUP_RENAME);
}

void RankingPopup::ExitBtnCallback() {
    sound(false);
    close();
}

bool RankingPopup::backkey() {
    LoadingPanel* panel = m_loadingPanel.get();
    if (!panel || !panel->isActive()) ExitBtnCallback();
    return true;
}

// ---- template -----------------------------------------------------------------------------------------

engine::GameObject* RankingPopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    MenuKit::WatchCanvas(f.root);
    auto* p = f.root->AddComponent<RankingPopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(UIText::RANKING));
    engine::Weak<RankingPopup> self = p;
    // Binds a member function through the weak reference, so a click after the popup is destroyed
    // does nothing.
    auto bind = [self](engine::Button* b, void (RankingPopup::*fn)()) {
        b->onClick.Add([self, fn] {
            if (RankingPopup* o = self.get()) (o->*fn)();
        });
    };
    f.close->gameObject()->SetName(kExitName);
    bind(f.close, &RankingPopup::ExitBtnCallback);

    // Tabs, and the help button beside them.
    auto tab = [&](const char* name, float x, int textId, void (RankingPopup::*fn)()) {
        UISkin::LabelButton b =
            UISkin::MakeButton(name, f.card, x, 112.f, 240.f, 76.f, UISkin::ButtonColor::Gray, "");
        UISkin::SetText(b.label, textId);
        bind(b.button, fn);
        return b.button->GetComponent<engine::Image>();
    };
    p->m_weeklyTab =
        tab(kWeeklyTabName, kSide, static_cast<int>(UIText::WEEKLY), &RankingPopup::WeeklyBtnCallback);
    p->m_manualTab = tab(kManualTabName, kSide + 252.f, static_cast<int>(UIText::STARS),
                         &RankingPopup::ManuallyBtnCallback);
    UISkin::LabelButton help = UISkin::MakeButton(kHelpName, f.card, kWidth - kSide - 110.f, 112.f, 110.f,
                                                  76.f, UISkin::ButtonColor::Green, "?");
    bind(help.button, &RankingPopup::HelpBtnCallback);

    // Column heads.
    auto head = [&](float x, float w, int textId, TextAnchor align) {
        engine::Text* t =
            UISkin::AddLabel(Box("Head", f.card, x, 200.f, w, 44.f), "", 24, c.muted, align, false);
        UISkin::SetText(t, textId);
    };
    head(kSide, 110.f, static_cast<int>(UIText::RANK), TextAnchor::MiddleCenter);
    head(kSide + 170.f, 260.f, static_cast<int>(UIText::NICKNAME), TextAnchor::MiddleLeft);
    head(kWidth - kSide - 200.f, 180.f, static_cast<int>(UIText::SCORE), TextAnchor::MiddleRight);

    // The list: its window catches the touches and clips its rows.
    engine::RectTransform* window = engine::RectTransform::Create(kListName, f.root->transform());
    UISkin::AddImage(window, {nullptr, engine::Color::clear()}, false, true);
    window->gameObject()->AddComponent<engine::RectMask2D>();
    auto* list = window->gameObject()->AddComponent<UIVerticalScroll_Rank>();
    // Distances from the canvas edges: top 50 + 250 = 300, bottom 1280 - (50 + 940) = 290, left
    // and right (720 - 680) / 2 + 30 = 50. The width left is 720 - 100 = 620, which is kRowWidth,
    // so these have to change together.
    list->m_top = kCardTop + kListTop;
    list->m_bottom = 1280.f - (kCardTop + kListBottom);
    list->m_left = (720.f - kWidth) * 0.5f + kSide;
    list->m_right = list->m_left;
    list->m_distance = UIScrollObject_Rank::kHeight;
    list->m_template = [](engine::Transform* parent) -> UIScrollObject* {
        return UIScrollObject_Rank::Build(parent, kRowWidth, false);
    };
    p->m_list = list;
    p->m_emptyText = UISkin::AddLabel(Box("Empty", f.card, kSide, 520.f, kRowWidth, 80.f), "", 30, c.muted,
                                      TextAnchor::MiddleCenter, false);
    UISkin::SetText(p->m_emptyText.get(), static_cast<int>(OnlineText::NO_RANKING));

    // The player's own row and the rename button.
    UIScrollObject_Rank* mine = UIScrollObject_Rank::Build(f.card, kRowWidth, true);
    // Anchors and pivot sit at the card's top left corner and y grows upwards, so the distance
    // down the card is negated.
    if (auto* rt = mine->rect()) {
        rt->SetAnchors({0.f, 1.f}, {0.f, 1.f});
        rt->SetPivot({0.f, 1.f});
        rt->SetAnchoredPosition({kSide, -kMyRowTop});
    }
    mine->gameObject()->SetName("MyRank");
    mine->gameObject()->SetActive(true);
    p->m_myRow = mine;
    UISkin::LabelButton rename = UISkin::MakeButton(kRenameName, f.card, (kWidth - 340.f) * 0.5f, 1074.f,
                                                    340.f, 80.f, UISkin::ButtonColor::Green, "");
    UISkin::SetText(rename.label, static_cast<int>(UIText::CHANGE_NICKNAME));
    bind(rename.button, &RankingPopup::RenameBtnCallback);

    p->m_loadingPanel = LoadingPanel::Build(f.root->transform());
    // Comes last because OnEnable() reaches the list, row and tabs through the references set
    // above and silently skips empty ones.
    f.root->SetActive(true);
    return f.root;
}
