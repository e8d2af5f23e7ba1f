// Where the game's content is found: the installed game's own prefix, else the build's folders.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetRoots.h"
#include "support/TempDir.h"

TEST(AssetRootsTest, AnInstalledGameReadsItsContentFromItsOwnPrefix) {
    TempDir prefix;
    const std::string exe = prefix.file("bin/brickvolley");
    // Not installed yet: no content beside the executable.
    EXPECT_EQ(engine::AssetRoots::InstalledShare(exe), "");
    prefix.Write("share/brickvolley/assets/catalog.json", "{}");
    EXPECT_EQ(engine::AssetRoots::InstalledShare(exe), prefix.file("share/brickvolley"));
    // An executable outside a bin folder (the build tree) is not an installed one.
    EXPECT_EQ(engine::AssetRoots::InstalledShare(prefix.file("build/brickvolley")), "");
    EXPECT_EQ(engine::AssetRoots::InstalledShare(""), "");
}

TEST(AssetRootsTest, TheTestRunnerReadsTheSourceAndTheBuildsContent) {
    auto roots = engine::AssetRoots::Default();
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[roots.size() - 2], BV_SOURCE_ASSETS);
    EXPECT_EQ(roots.back(), BV_GENERATED_ASSETS);
}
