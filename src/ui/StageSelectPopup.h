#pragma once
// The stage selection popup ("StageSelectPopup"): the stage list in rows of five, opened on the
// row of the highest unlocked stage, from which the player replays any unlocked stage. Its title
// is text 2012 without its number, beside the player's star total.
//
// Choosing a stage puts it into GameScene::CurrencyStage and reloads the play scene "02_Game" with
// it; choosing the stage being played just closes every popup. From the moment of a choice (or
// of leaving) until the popup is shown again, `isClosed` turns every further choice away, so two
// quick clicks start one stage.

#include "engine/core/Weak.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

class UIVerticalScroll_Stage;
namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

class StageSelectPopup : public UIScreen {
  public:
    static constexpr const char* kName = UIScreens::POPUP_STAGE_SELETE;
    /// Name of the list's window (the pointer must be over it for the list to scroll).
    static constexpr const char* kListName = "StageList";
    static constexpr const char* kExitName = "ExitButton";
    /// "Stage{0}".
    static constexpr int kTitleText = 2012;

    engine::Weak<engine::Text> m_titleText;
    engine::Weak<engine::Text> m_totalStarText;
    engine::Weak<UIVerticalScroll_Stage> m_list;
    /// Set from a choice (or leaving) until the popup is shown again.
    bool isClosed = false;

    /// The popup's template: its object under `parent`.
    static engine::GameObject* Build(engine::Transform* parent);

    /// A stage slot was clicked: ignored for a locked stage, while the popup is not loaded, or
    /// after a choice; the stage being played closes every popup; any other starts that stage.
    static void ChooseStage(int stage);
    /// Opens the play scene on `stage` (GameScene::CurrencyStage, then the scene change).
    static void StartStage(int stage);

    /// The exit button and the back key: negative sound, the stage flow's background canvas
    /// off, `isClosed`, close.
    void exitBtnCallback();
    void close() override { exitBtnCallback(); }
    bool backkey() override {
        exitBtnCallback();
        return true;
    }

  protected:
    void OnEnable() override;
};
