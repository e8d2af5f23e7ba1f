#pragma once
// The ranking help ("HelpPopup"): the pages that explain the weekly ranking or the star ranking,
// one group of pages per ranking, turned with previous and next ("2/3" between them).

#include <array>
#include <vector>

#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

class HelpPopup : public UIScreen {
  public:
    static constexpr const char* kName = "HelpPopup";
    static constexpr int INDEX_WEEKLY = 0;
    static constexpr int INDEX_MANUALLY = 1;
    /// The title text of each help set ("Weekly Ranking", "Star Ranking").
    static constexpr std::array<int, 2> TITLE_TEXT_INDEX = {3, 7120};
    /// Which help set the next opening shows.
    static inline int Type = INDEX_WEEKLY;

    /// Opens the weekly ranking's help.
    static HelpPopup* WeeklyShow();
    /// Opens the star ranking's help.
    static HelpPopup* ManuallyShow();

    void PrevBtnCallback();
    void NextBtnCallback();
    void ExitBtnCallback();
    /// Closes, but reports the key as not handled.
    bool backkey() override;

    int index() const { return m_index; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    /// The page shown now (null when the set has none).
    engine::GameObject* shownPage() const;
    std::string pageLabel() const;
    std::string title() const;
    bool navigationShown() const;

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    static HelpPopup* show(int type);
    void showPage();

    /// One page group per help set; its children are the pages.
    std::array<engine::Weak<engine::GameObject>, 2> m_list;
    std::vector<engine::Weak<engine::GameObject>> m_pages;
    engine::Weak<engine::Text> m_titleText, m_pageText;
    engine::Weak<engine::GameObject> m_downSet;
    int m_index = 0;
};
