/*
 * Registers the game's layers before GoogleTest starts, so every test finds them.
 */
#include <gtest/gtest.h>

#include "app/GameLayers.h"

int main(int argc, char** argv) {
    GameLayers::Register();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
