/*
 * Runs a list entry that opens and closes, and assembles its default look. Build creates the parts
 * and stores them in the entry's weak fields; the first activation then binds the toggle, whose
 * clicks switch between Fold and Unfold. Both work from m_unfolding, which has to agree with the
 * arrow shown and the body's visibility. Each part is checked before use, so an entry may lack any
 * of them.
 */
#include "ui/FoldableEntry.h"

#include "engine/core/GameObject.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/NoticeUI.h"
#include "ui/UISkin.h"

namespace {
/// The unfold animation: from a slightly squashed entry back to its size, a fifth of a second.
constexpr float kUnfoldSeconds = 0.2f;
// Applies to the height only; the width keeps its full scale.
constexpr float kUnfoldFromScale = 0.85f;
/// The toggle and badge, canvas units.
constexpr float kToggleSize = 72.f;
constexpr float kBadgeSize = 28.f;
constexpr float kMargin = 16.f;
}  // namespace

void FoldableEntry::OnEnable() {
    if (!m_isInitialized) Initialize();
}

// Meant to run once: OnEnable checks the flag, this method does not. A second run would bind the
// toggle twice, and one click would then fold and unfold at once.
void FoldableEntry::Initialize() {
    if (engine::Button* b = m_interactButton.get()) {
        // The button's listener holds the entry weakly, so a click after the entry is gone does
        // nothing.
        engine::Weak<FoldableEntry> self = this;
        b->onClick.Add([self] {
            if (FoldableEntry* e = self.get()) e->OnInteractButtonClick();
        });
    }
    // Set even without a toggle, so a button assigned after the first activation is not bound by
    // OnEnable.
    m_isInitialized = true;
}

void FoldableEntry::Refresh() {
    if (NoticeUI* badge = m_entryNotice.get()) badge->Refresh();
}

void FoldableEntry::showInteract(const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* image = m_interactImage.get()) image->sprite = sprite;
}

void FoldableEntry::Fold() {
    // Folding a folded entry changes nothing; likewise unfolding an unfolded one does not replay
    // the animation.
    if (!m_unfolding) return;
    m_unfolding = false;
    showInteract(SPRITE_INTERACT_FOLD);
    if (engine::GameObject* body = m_body.get()) body->SetActive(false);
}

void FoldableEntry::Unfold() {
    if (m_unfolding) return;
    m_unfolding = true;
    showInteract(SPRITE_INTERACT_UNFOLD);
    // The body is shown before the animation starts, so it is visible while the entry swells.
    if (engine::GameObject* body = m_body.get()) body->SetActive(true);
    if (engine::Animator* a = m_anim.get()) a->Play(ANIM_UNFOLD);
}

void FoldableEntry::OnInteractButtonClick() {
    OnPlayPositiveButton();
    if (m_unfolding)
        Fold();
    else
        Unfold();
}

// Leaves m_body empty; a caller whose entry has something to hide sets it on the returned entry.
FoldableEntry::Parts FoldableEntry::Build(const std::string& name, engine::Transform* parent, float x,
                                          float y, float width, float height, int titleId) {
    const auto& c = UISkin::kColors;
    engine::RectTransform* rt = UISkin::Box(name, parent, x, y, width, height, false);
    UISkin::AddImage(rt, {UISkin::Panel().sprite, c.well}, true);
    Parts parts;
    parts.entry = rt->gameObject()->AddComponent<FoldableEntry>();
    FoldableEntry* e = parts.entry;

    auto* anim = rt->gameObject()->AddComponent<engine::Animator>();
    auto idle = std::make_shared<engine::AnimationClip>("Idle");
    idle->AddScale({{0.f, {1.f, 1.f}}});
    auto unfold = std::make_shared<engine::AnimationClip>(ANIM_UNFOLD);
    unfold->AddScale({{0.f, {1.f, kUnfoldFromScale}}, {kUnfoldSeconds, {1.f, 1.f}}});
    anim->AddState("Idle", idle);
    anim->AddState(ANIM_UNFOLD, unfold);
    e->m_anim = anim;

    // The title ends one margin before the toggle: in an entry 600 wide it runs from 32 to 496 and
    // the toggle from 512 to 584.
    parts.title = UISkin::AddLabel(
        UISkin::Box("Title", rt, kMargin * 2.f, 0.f, width - kToggleSize - kMargin * 4.f, height), "",
        UISkin::kBodySize, c.text, engine::TextAnchor::MiddleLeft);
    UISkin::SetText(parts.title, titleId);

    // Folded: an arrow to the side; unfolded: an arrow down.
    const engine::Color arrow = c.text;
    // A plain white square takes the place of an arrow icon that cannot be found.
    auto fallback =
        engine::Sprite::FromTexture(engine::ProceduralTexture::Solid(4, 4, engine::Color::white()));
    e->SPRITE_INTERACT_FOLD = UISkin::Icon("Icon_Next", {fallback, arrow}).sprite;
    e->SPRITE_INTERACT_UNFOLD = UISkin::Icon("Icon_Down", {fallback, arrow}).sprite;
    engine::RectTransform* toggle = UISkin::Box("Toggle", rt, width - kToggleSize - kMargin,
                                                (height - kToggleSize) * 0.5f, kToggleSize, kToggleSize);
    engine::Image* toggleBack =
        UISkin::AddImage(toggle, UISkin::Button(UISkin::ButtonColor::Gray), true, true);
    parts.toggle = UISkin::AddButton(toggleBack);
    e->m_interactButton = parts.toggle;
    // Starts with the unfolded arrow to match m_unfolding, which is true at first.
    e->m_interactImage =
        UISkin::AddImage(UISkin::Box("Arrow", toggle, 12.f, 12.f, kToggleSize - 24.f, kToggleSize - 24.f),
                         {e->SPRITE_INTERACT_UNFOLD, arrow}, false);

    // The badge: a red dot with a looping sparkle, at the entry's top-right corner.
    engine::RectTransform* badgeRect =
        UISkin::Box("Badge", rt, width - kBadgeSize * 0.75f, -kBadgeSize * 0.25f, kBadgeSize, kBadgeSize);
    auto* badge = badgeRect->gameObject()->AddComponent<NoticeUI>();
    engine::RectTransform* dot = UISkin::Fill("Dot", badgeRect);
    UISkin::AddImage(
        dot,
        {engine::Sprite::FromTexture(engine::ProceduralTexture::Circle(32, engine::Color::white())), c.red},
        false);
    // The dot starts hidden and is handed to the badge as its notice image.
    dot->gameObject()->SetActive(false);
    badge->m_noticeImage = dot->gameObject();
    engine::ParticleSystem* sparkle = UISkin::AddBurst(badgeRect, "Sparkle", c.gold, 6, true);
    badge->m_particle = sparkle;
    badge->m_renderers = {sparkle};
    e->m_entryNotice = badge;
    parts.badge = badge;
    return parts;
}
