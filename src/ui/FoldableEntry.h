#pragma once
// An entry of a list that folds and unfolds with its toggle button. It starts unfolded; folding
// changes the toggle's picture and hides the entry's body (when it has one), unfolding shows them
// again and plays the unfold animation. Initialised once, on its first activation, when it also
// binds its toggle button.
//
// The entry's notice badge (`m_entryNotice`, a NoticeUI) is refreshed by Refresh; an entry
// without a badge leaves it empty.

#include <memory>
#include <string>

#include "engine/core/Weak.h"
#include "ui/SFXHandler.h"

class NoticeUI;
namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

class FoldableEntry : public SFXHandler {
  public:
    static constexpr const char* ANIM_UNFOLD = "Unfold";

    engine::Weak<engine::Animator> m_anim;
    /// The entry's notice badge (empty: no badge).
    engine::Weak<NoticeUI> m_entryNotice;
    engine::Weak<engine::Image> m_interactImage;
    /// The toggle; bound to OnInteractButtonClick when the entry initialises.
    engine::Weak<engine::Button> m_interactButton;
    /// What folding hides and unfolding shows (empty: nothing).
    engine::Weak<engine::GameObject> m_body;
    std::shared_ptr<engine::Sprite> SPRITE_INTERACT_FOLD;
    std::shared_ptr<engine::Sprite> SPRITE_INTERACT_UNFOLD;

    /// Binds the toggle button (when set); marks the entry initialised.
    virtual void Initialize();
    /// Refreshes the notice badge.
    virtual void Refresh();
    virtual void Fold();
    virtual void Unfold();
    /// The toggle button: positive sound, then fold when unfolded, else unfold.
    void OnInteractButtonClick();

    bool isUnfolding() const { return m_unfolding; }
    bool isInitialized() const { return m_isInitialized; }

    /// An entry `width` x `height` placed by its top-left `x`, `y` under `parent` (inactive): a
    /// panel with the title of text `titleId`, the toggle at its right with the fold and unfold
    /// arrows, the badge at its top-right corner, and an animator whose unfold state swells the
    /// entry back to its size.
    struct Parts {
        FoldableEntry* entry = nullptr;
        NoticeUI* badge = nullptr;
        engine::Text* title = nullptr;
        engine::Button* toggle = nullptr;
    };
    static Parts Build(const std::string& name, engine::Transform* parent, float x, float y, float width,
                       float height, int titleId);

  protected:
    void OnEnable() override;
    void OnDisable() override {}

    bool m_isInitialized = false;
    bool m_unfolding = true;

  private:
    void showInteract(const std::shared_ptr<engine::Sprite>& sprite);
};
