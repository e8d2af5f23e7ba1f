#pragma once
// An entry of a list that folds and unfolds with its toggle button. It starts unfolded; folding
// only changes the toggle's picture, unfolding also plays the unfold animation. Initialised once,
// on its first activation.
//
// The entry's notice badge is reached through `m_entryNotice`, the badge's refresh; an entry
// without a badge leaves it empty.

#include <functional>
#include <memory>

#include "engine/core/Weak.h"
#include "ui/SFXHandler.h"

namespace engine {
class Animator;
class Image;
struct Sprite;
}  // namespace engine

class FoldableEntry : public SFXHandler {
  public:
    static constexpr const char* ANIM_UNFOLD = "Unfold";

    engine::Weak<engine::Animator> m_anim;
    /// Refreshes the entry's notice badge (empty: no badge).
    std::function<void()> m_entryNotice;
    engine::Weak<engine::Image> m_interactImage;
    std::shared_ptr<engine::Sprite> SPRITE_INTERACT_FOLD;
    std::shared_ptr<engine::Sprite> SPRITE_INTERACT_UNFOLD;

    virtual void Initialize() { m_isInitialized = true; }
    virtual void Refresh();
    virtual void Fold();
    virtual void Unfold();
    /// The toggle button: positive sound, then fold when unfolded, else unfold.
    void OnInteractButtonClick();

    bool isUnfolding() const { return m_unfolding; }
    bool isInitialized() const { return m_isInitialized; }

  protected:
    void OnEnable() override;
    void OnDisable() override {}

    bool m_isInitialized = false;
    bool m_unfolding = true;

  private:
    void showInteract(const std::shared_ptr<engine::Sprite>& sprite);
};
