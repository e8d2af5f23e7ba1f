#pragma once
// The shop's front popup ("ShopPopup"): the shop's sections as foldable entries. For now the
// one section is the balls: its badge is lit while a ball on sale is within the player's rubies,
// and its button opens the ball store ("StorePopup_Renew") in the popup's place. Nothing in the
// game opens it yet (the stage screen's store button opens the ball store directly); the screen
// manager opens it by name, and --popup ShopPopup shows it.
//
// Initialize runs once, at the first showing; every showing then unfolds the entries and
// refreshes their badges.

#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

class FoldableEntry;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class ShopPopup : public UIScreen {
  public:
    static constexpr const char* kName = "ShopPopup";

    /// Gives the entries' badges their conditions (once).
    virtual void Initialize();
    /// Unfolds every entry and refreshes its badge.
    virtual void Unfold();

    /// Whether some listed ball that is for sale and not owned costs no more than the player's rubies.
    static bool HasAffordableBall();
    /// The balls' section: its button opens the ball store.
    void BallBtnCallback();
    /// Close button and back key: negative sound, close.
    void ExitBtnCallback();
    bool backkey() override {
        ExitBtnCallback();
        return true;
    }

    FoldableEntry* ballEntry() const { return m_ballEntry.get(); }
    bool isInitialized() const { return m_initialized; }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;

  private:
    engine::Weak<FoldableEntry> m_ballEntry;
    bool m_initialized = false;
};
