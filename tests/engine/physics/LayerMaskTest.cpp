/*
 * Checks the tables that give physics and sorting layers their names, numbers and order. The
 * tables are shared by the whole process, so a test that registers its own puts the game's back
 * before it goes on. Physics worlds take their ignored layer pairs from the table when an
 * application is built, so registration has to come first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/GameLayers.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SortingLayer.h"

using engine::LayerMask;

// Registers nothing itself: it counts on the game's table being in place before the test starts.
TEST(LayerMaskTest, TheGameRegistersItsLayersInFixedSlotsAtStartUp) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {{"Default", 0}, {"Ignore Raycast", 2}, {"UI", 5},
                          {"Block", 8},   {"Trigger_Block", 9},  {"Object", 10},
                          {"Defult", 11}, {"Wall", 12},          {"Ball", 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
    // Lookup wants the exact name, case included, and gives -1 for anything else.
    EXPECT_EQ(LayerMask::NameToLayer("Blocks"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("block"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // Slot 3 is valid but unnamed, while 32 and -1 lie outside the slots 0 to 31; all three give
    // an empty name.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST(LayerMaskTest, GetMaskSetsOneBitPerKnownName) {
    EXPECT_EQ(LayerMask::GetMask("Block", "Defult", "Object", "Trigger_Block"),
              (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11));
    // An unknown name adds no bit; its -1 must not be used as a shift count.
    EXPECT_EQ(LayerMask::GetMask("Wall", "NoSuchLayer"), 1 << 12);
    EXPECT_EQ(LayerMask::GetMask(), 0);
    EXPECT_TRUE(LayerMask(LayerMask::GetMask("Block")).Contains(8));
    EXPECT_FALSE(LayerMask(LayerMask::GetMask("Block")).Contains(0));
}

TEST(LayerMaskTest, AProjectTableReplacesTheNamesAndSeedsNewWorldsWithItsExceptions) {
    LayerMask::Table table;
    // Slot 40 is out of range and slot 10 has no name, so neither yields a usable layer.
    table.layers = {{8, "Ships"}, {9, "Rocks"}, {40, "Far"}, {10, ""}};
    table.ignoredCollisions = {{"Ships", "Rocks"}, {"Ships", "Nowhere"}};
    LayerMask::Register(table);
    EXPECT_EQ(LayerMask::NameToLayer("Ships"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Block"), -1);   // the game's names are gone with its table
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);  // built-ins stay
    EXPECT_EQ(LayerMask::LayerToName(10), "");
    // The pair with an unknown name is dropped, which leaves only Ships and Rocks.
    ASSERT_EQ(LayerMask::IgnoredCollisions().size(), 1u);
    {
        engine::Application app(std::make_unique<engine::HeadlessBackend>());
        EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(8, 9));
        EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(8, 8));
    }
    GameLayers::Register();
    engine::Application app(std::make_unique<engine::HeadlessBackend>());
    int ball = LayerMask::NameToLayer("Ball");
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(ball, ball));
    EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(ball, LayerMask::NameToLayer("Block")));
}

TEST(SortingLayerTest, TheGamesOrderIsRegisteredAndDefaultIsAlwaysThere) {
    using engine::SortingLayer;
    SortingLayer::Register({{"Back", 3}, {"Front", 4}, {"Back", 5}});
    EXPECT_EQ(SortingLayer::layers().size(), 3u);  // Default added, the repeated name refused
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    // Drawing order follows the position in the list, whereas the number beside each name is just
    // its id.
    EXPECT_LT(SortingLayer::GetLayerValueFromName("Back"), SortingLayer::GetLayerValueFromName("Front"));
    GameLayers::Register();
    EXPECT_LT(SortingLayer::GetLayerValueFromName("Background"),
              SortingLayer::GetLayerValueFromName("Default"));
    EXPECT_LT(SortingLayer::GetLayerValueFromName("Effect"), SortingLayer::GetLayerValueFromName("UI"));
    EXPECT_EQ(SortingLayer::NameToID("Ball"), 4);
}
