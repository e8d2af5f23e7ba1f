#pragma once
// The ranking popup ("RankingPopup"): the weekly ranking and the star ranking in two tabs, each a
// recycling list of the leaderboard's entries with the player's own row below it.
//
// The popup trusts the cached leaderboards for kCacheSeconds after the weekly refresh; older (or
// never loaded) data is fetched afresh behind the loading panel, which stays at least
// kLoadMinSeconds and at most kLoadMaxSeconds, and the popup renews from the cache when it has
// arrived (else the network notice). On the weekly tab an unclaimed reward of the previous round
// opens "RankingRewardPopup". A nickname changed while the popup is open keeps the cache fresh
// for one more minute and renews. The back key is ignored while the loading panel shows.

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class LoadingPanel;
class UIScrollObject_Rank;
class UIVerticalScroll_Rank;

class RankingPopup : public UIScreen {
  public:
    static constexpr const char* kName = UIScreens::POPUP_RANKING;
    static constexpr const char* kListName = "RankList";
    static constexpr const char* kWeeklyTabName = "WeeklyTab";
    static constexpr const char* kManualTabName = "ManualTab";
    static constexpr const char* kRenameName = "RenameButton";
    static constexpr const char* kHelpName = "HelpButton";
    static constexpr const char* kExitName = "ExitButton";
    /// Seconds the cached leaderboards are shown without asking the server.
    static constexpr int64_t kCacheSeconds = 300;
    /// A nickname change moves the refresh this far back (so one more minute of cache).
    static constexpr int64_t kNicknameRefreshBack = 240;
    static constexpr float kLoadMinSeconds = 2.f;
    static constexpr float kLoadMaxSeconds = 5.f;

    /// Tab buttons (the weekly or the star ranking), help, rename, exit.
    void WeeklyBtnCallback();
    void ManuallyBtnCallback();
    void HelpBtnCallback();
    void RenameBtnCallback();
    void ExitBtnCallback();
    bool backkey() override;

    /// Shows the selected tab from the cache, or fetches it first (above).
    void renew();

    /// ServerManager::LeaderboardType of the selected tab.
    int selectedType() const { return m_type; }
    /// Rows the list shows now.
    int shownCount() const;
    UIVerticalScroll_Rank* list() const { return m_list.get(); }
    UIScrollObject_Rank* myRow() const { return m_myRow.get(); }
    LoadingPanel* loadingPanel() const { return m_loadingPanel.get(); }
    /// Whether the tab of `type` wears the "on" tint.
    bool tabOn(int type) const;

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void select(int type);
    void showList(int count);
    void showPlaceholder();
    void renewNextFrame();

    engine::Weak<UIVerticalScroll_Rank> m_list;
    engine::Weak<UIScrollObject_Rank> m_myRow;
    engine::Weak<engine::Image> m_weeklyTab, m_manualTab;
    engine::Weak<engine::Text> m_emptyText;
    engine::Weak<LoadingPanel> m_loadingPanel;
    engine::ListenerId m_nicknameListener = 0;
    int m_type = 0;
};
