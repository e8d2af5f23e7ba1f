#pragma once
// The stage screen "InGameScene_renew": score, progress and stars, remaining lines, the down
// button, the combo text and the bonus banners. Holds the values the flow hands it so the
// widgets (and tests) can show them.

#include <array>
#include <string>

#include "engine/core/Weak.h"
#include "profile/Item.h"
#include "stage/GameStatus.h"
#include "ui/UIScreen.h"

class ItemButton;

class InGameScene : public UIScreen {
  public:
    static constexpr const char* kName = "InGameScene_renew";

    /// Progress bar 0..1.
    void SetProgress(float fraction);
    /// Adds a turn's score to the shown score.
    void AddTurnValue(int turnScore);
    void SetRemainLineText(int lines);
    /// The down (recall) button is usable only while balls fly.
    void DownButtonSetup(GameStatus status);
    void setComboText(int count);
    void ActiveBonusUI(int index, bool on);

    // Item buttons. Undo starts disabled; a turn reached by play enables it, an undo or a
    // continue disables it (one undo per turn, none across a continue). The ball item's button
    // is off while the ball item is armed.
    /// The buttons of the bottom bar, Item::Type order (any may be null).
    std::array<engine::Weak<ItemButton>, 4> itemButtons;
    /// Makes the button of `type` usable or not (and switches its picture).
    void ItemButtonSetting(Item::Type type, bool isActive);
    bool itemButtonActive(Item::Type type) const;
    void changeTurn(int turn, bool isUndo);
    void continuedEvent();
    void ballItemEvent(bool isUsing);
    void changeScoreEvent(int score);

    float progress() const { return m_progress; }
    int shownScore() const { return m_shownScore; }
    int remainLines() const { return m_remainLines; }
    bool downButtonActive() const { return m_downActive; }
    int combo() const { return m_combo; }
    bool bonusShown(int index) const { return index >= 0 && index < 2 && m_bonus[index]; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Widgets refresh from the values above; the screen's look overrides this.
    virtual void refresh() {}

    float m_progress = 0.f;
    int m_shownScore = 0;
    int m_remainLines = 0;
    bool m_downActive = false;
    int m_combo = 0;
    bool m_bonus[2] = {false, false};
    std::array<bool, 4> m_itemActive = {true, true, true, false};
};
