#include "ui/FoldableEntry.h"

#include "engine/render/Animator.h"
#include "engine/ui/Image.h"

void FoldableEntry::OnEnable() {
    if (!m_isInitialized) Initialize();
}

void FoldableEntry::Refresh() {
    if (m_entryNotice) m_entryNotice();
}

void FoldableEntry::showInteract(const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* image = m_interactImage.get()) image->sprite = sprite;
}

void FoldableEntry::Fold() {
    if (!m_unfolding) return;
    m_unfolding = false;
    showInteract(SPRITE_INTERACT_FOLD);
}

void FoldableEntry::Unfold() {
    if (m_unfolding) return;
    m_unfolding = true;
    showInteract(SPRITE_INTERACT_UNFOLD);
    if (engine::Animator* a = m_anim.get()) a->Play(ANIM_UNFOLD);
}

void FoldableEntry::OnInteractButtonClick() {
    OnPlayPositiveButton();
    if (m_unfolding)
        Fold();
    else
        Unfold();
}
