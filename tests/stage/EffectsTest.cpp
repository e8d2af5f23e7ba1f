// Play effects by key: the effect pool and the naming of the templates.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "stage/effects/GameParticleManager.h"
#include "support/EngineFixture.h"

namespace {
using Type = GameParticleManager::Type;
class EffectsTest : public EngineTest {};
}  // namespace

TEST_F(EffectsTest, AHiddenEffectIsReusedInsteadOfMadeAgain) {
    engine::GameObject* first = GameParticleManager::ShowParticle(Type::BLOCK, 1.f, 2.f, "1100", 11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->position(), (engine::Vector3{1.f, 2.f, 0.f}));
    engine::GameObject* second = GameParticleManager::ShowParticle(Type::BLOCK, 0.f, 0.f, "1100", 11);
    EXPECT_NE(second, first) << "the first still plays";
    GameParticleManager* manager = GameParticleManager::Instance();
    // The pool key joins the id and the number after it with an underscore. Both copies are
    // recorded, because the second was made while the first was still showing.
    EXPECT_EQ(manager->pooledCount("1100_11"), 2u);

    app.RunFrames(120);  // the effect ends and hides itself
    EXPECT_FALSE(first->activeSelf());
    // The hidden first copy is handed out again, so no third one is made and the count stays at 2.
    EXPECT_EQ(GameParticleManager::ShowParticle(Type::BLOCK, 0.f, 0.f, "1100", 11), first);
    EXPECT_EQ(manager->pooledCount("1100_11"), 2u);

    // The last argument turns the pool off: the caller still gets an effect, but the count under
    // the key does not grow.
    engine::GameObject* once =
        GameParticleManager::ShowParticle(Type::BLOCK, 0.f, 0.f, "1100", 11, nullptr, false);
    EXPECT_NE(once, nullptr);
    EXPECT_EQ(manager->pooledCount("1100_11"), 2u) << "an effect shown without the pool is not recorded";
}

TEST_F(EffectsTest, AnUnknownKeyGivesNothing) {
    // A key without an effect gives null, so callers have to check the result before they use it.
    EXPECT_EQ(GameParticleManager::ShowParticle(Type::BLOCK, 0.f, 0.f, "9999", 1), nullptr);
    EXPECT_EQ(GameParticleManager::ShowParticle(Type::ECT, 0.f, 0.f, "2", 0), nullptr)
        << "no other effects exist";
}
