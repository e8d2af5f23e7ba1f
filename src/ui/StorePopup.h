#pragma once
// The store popup ("StorePopup_Renew") with its ball page: the player's rubies, the tab of the
// ball page and the page itself. The page can be chosen only while the stage waits for aim (IDLE)
// or shows its result (RESULT); during a volley and the field's moves its tab is greyed, does not
// react, and the page stays hidden until the stage is back at rest.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

class BallSkinPage;
namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class StorePopup : public UIScreen {
  public:
    static constexpr const char* kName = UIScreens::POPUP_STORE;

    /// The store popup opened last.
    static inline engine::Weak<StorePopup> m_instance;

    struct Tab {
        engine::Weak<engine::Button> button;
        engine::Weak<engine::Image> image;
    };
    /// The tabs (the ball page's only, for now).
    std::vector<Tab> m_skinButtons;
    engine::Weak<BallSkinPage> m_ballSkinTab;
    engine::Weak<engine::Text> m_rubyText;
    engine::Color COLOR_ON_TAB = engine::Color::white();
    engine::Color COLOR_OFF_TAB = engine::Color::white();
    engine::Color COLOR_DISABLE_TAB = engine::Color::white();

    /// Opens the store on its ball page (`isSwap`, `isImplicit` as for UIManager::ShowPopup); when
    /// the store is on screen already it is refreshed instead. Null when it cannot be opened.
    static StorePopup* Show(int extraValue = 0, bool isSwap = false, bool isImplicit = false);
    /// Whether the ball page can be chosen now (no stage counts as at rest).
    static bool IsBallPageSelectable();

    /// Re-tints the tab for the stage's state and selects the ball page when it can be chosen.
    void renew();
    /// The ball page's tab (the positive sound with `isSound`); nothing while it is disabled.
    void skinBtnCallback(bool isSound);
    /// Exit button and back key: negative sound, close.
    void exitBtnCallback();
    void close() override { exitBtnCallback(); }
    bool backkey() override {
        exitBtnCallback();
        return true;
    }
    /// Opening the store while it is in front refreshes it.
    void setExtraValue(int extraValue) override;
    bool isTabEnabled() const { return m_tabEnabled; }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void showRubies();
    bool m_tabEnabled = false;
};
