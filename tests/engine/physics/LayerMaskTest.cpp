#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"

using engine::LayerMask;

TEST(LayerMaskTest, TheGamesLayersExistFromTheStartInFixedSlots) {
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
    EXPECT_EQ(LayerMask::NameToLayer("Blocks"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("block"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST(LayerMaskTest, GetMaskSetsOneBitPerKnownName) {
    EXPECT_EQ(LayerMask::GetMask("Block", "Defult", "Object", "Trigger_Block"),
              (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11));
    EXPECT_EQ(LayerMask::GetMask("Wall", "NoSuchLayer"), 1 << 12);
    EXPECT_EQ(LayerMask::GetMask(), 0);
    EXPECT_TRUE(LayerMask(LayerMask::GetMask("Block")).Contains(8));
    EXPECT_FALSE(LayerMask(LayerMask::GetMask("Block")).Contains(0));
}
