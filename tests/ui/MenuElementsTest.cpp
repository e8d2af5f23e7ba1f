// The display area and the foldable entry: what showing, hiding, folding and unfolding change.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "ui/Area.h"
#include "ui/FoldableEntry.h"
#include "ui/NoticeUI.h"

namespace {
// The tests build an area and an entry by hand, drive them by direct calls, and read the outcome
// back from active flags, sprites and the animator's current state. The clips made here grow from
// half to full size over the given seconds, so their length alone decides how long a start or
// unfold animation runs.
std::shared_ptr<engine::AnimationClip> clip(const char* name, float seconds) {
    auto c = std::make_shared<engine::AnimationClip>(name);
    c->AddScale({{0.f, {0.5f, 0.5f}}, {seconds, {1.f, 1.f}}});
    return c;
}
class MenuElementsTest : public EngineTest {};
}  // namespace

TEST_F(MenuElementsTest, AnAreaShowsOnceAnimatesAndHides) {
    engine::GameObject* go = engine::GameObject::Create("BallArea", nullptr, false);
    auto* anim = go->AddComponent<engine::Animator>();
    // A second, zero-length state gives the animator somewhere to be other than ANIM_START, so the
    // later state check means something.
    anim->AddState("Idle", clip("Idle", 0.f));
    anim->AddState(Area::ANIM_START, clip(Area::ANIM_START, 0.5f));
    auto* area = go->AddComponent<Area>();
    area->m_areaType = MainArea::E_Ball;

    area->OnDisplay();
    EXPECT_TRUE(area->IsInitialized());
    EXPECT_TRUE(area->IsDisplaying());
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(anim->IsInState(Area::ANIM_START));
    EXPECT_TRUE(area->IsAnimating());
    // The start clip lasts 0.5 s, about 30 frames at this frame rate, so 40 frames run past its
    // end with some to spare.
    app.RunFrames(40);  // 0.67 s
    EXPECT_FALSE(area->IsAnimating());
    area->OnDisplay();  // already shown: the animation does not start again
    EXPECT_FALSE(area->IsAnimating());

    area->OnHide();
    EXPECT_FALSE(area->IsDisplaying());
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(area->GetAreaType(), MainArea::E_Ball);

    // Without an animator an area is never animating.
    auto* plain = engine::GameObject::Create("Plain", nullptr, false)->AddComponent<PlayContentArea>();
    plain->OnDisplay();
    EXPECT_TRUE(plain->IsDisplaying());
    EXPECT_FALSE(plain->IsAnimating());
}

TEST_F(MenuElementsTest, AFoldableEntryTogglesItsPictureAndAnimatesOnlyWhenUnfolding) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Entry", nullptr, false);
    auto* anim = go->AddComponent<engine::Animator>();
    anim->AddState("Idle", clip("Idle", 0.f));
    anim->AddState(FoldableEntry::ANIM_UNFOLD, clip(FoldableEntry::ANIM_UNFOLD, 0.3f));
    auto* entry = go->AddComponent<FoldableEntry>();
    auto* image = engine::GameObject::CreateWith<engine::RectTransform>("Toggle", go->transform())
                      ->AddComponent<engine::Image>();
    // The fields are wired before SetActive(true), because the entry has already initialised
    // itself by the time that call returns.
    entry->m_anim = anim;
    entry->m_interactImage = image;
    // Both sprites are plain white 2 by 2 squares, so the later comparisons tell them apart as
    // objects, not by their look.
    entry->SPRITE_INTERACT_FOLD =
        engine::Sprite::FromTexture(engine::ProceduralTexture::Solid(2, 2, engine::Color::white()));
    entry->SPRITE_INTERACT_UNFOLD =
        engine::Sprite::FromTexture(engine::ProceduralTexture::Solid(2, 2, engine::Color::white()));
    auto* badgeGo = engine::GameObject::CreateWith<engine::RectTransform>("Badge", go->transform());
    auto* badge = badgeGo->AddComponent<NoticeUI>();
    engine::GameObject* dot =
        engine::GameObject::CreateWith<engine::RectTransform>("Dot", badgeGo->transform());
    badge->m_noticeImage = dot;
    bool noticeable = true;
    // The condition captures the local by reference: flipping noticeable below changes the answer
    // the badge gets at its next refresh.
    badge->OnNoticeable = [&noticeable] { return noticeable; };
    entry->m_entryNotice = badge;
    auto* body = engine::GameObject::CreateWith<engine::RectTransform>("Body", go->transform());
    entry->m_body = body;

    go->SetActive(true);
    EXPECT_TRUE(entry->isInitialized());
    EXPECT_TRUE(entry->isUnfolding());
    // An entry starts out unfolded without having played its animation, and a redundant Unfold
    // must not play it either.
    entry->Unfold();  // already unfolded: nothing
    EXPECT_FALSE(anim->IsInState(FoldableEntry::ANIM_UNFOLD));

    // Folding swaps the picture and hides the body at once, with no animation.
    entry->OnInteractButtonClick();
    EXPECT_FALSE(entry->isUnfolding());
    EXPECT_EQ(image->sprite, entry->SPRITE_INTERACT_FOLD);
    EXPECT_FALSE(anim->IsInState(FoldableEntry::ANIM_UNFOLD));
    EXPECT_FALSE(body->activeSelf());

    // The second click takes the other branch: the body returns, and only now does the animator
    // enter ANIM_UNFOLD.
    entry->OnInteractButtonClick();
    EXPECT_TRUE(entry->isUnfolding());
    EXPECT_EQ(image->sprite, entry->SPRITE_INTERACT_UNFOLD);
    EXPECT_TRUE(anim->IsInState(FoldableEntry::ANIM_UNFOLD));
    EXPECT_TRUE(body->activeSelf());

    // Refreshing the entry refreshes its badge from the badge's own condition.
    entry->Refresh();
    EXPECT_TRUE(badge->isShown());
    // Changing the variable is not enough by itself; Refresh on the entry passes down to the
    // badge, which asks its condition again and hides the dot.
    noticeable = false;
    entry->Refresh();
    EXPECT_FALSE(badge->isShown());
    EXPECT_FALSE(dot->activeSelf());
}
