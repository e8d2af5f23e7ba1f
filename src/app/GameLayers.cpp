/*
 * Fills the engine's physics-layer table and its sorting-layer list from constants, in two
 * separate registrations.
 */
#include "app/GameLayers.h"

#include "engine/physics/LayerMask.h"
#include "engine/render/SortingLayer.h"

void GameLayers::Register() {
    engine::LayerMask::Table table;
    table.layers = {{8, "Block"},   {9, "Trigger_Block"}, {10, "Object"},
                    {11, "Defult"}, {12, "Wall"},         {13, "Ball"}};
    // Naming one layer twice makes it ignore itself; Ball is in no other pair, so it still
    // collides with Block or Wall.
    table.ignoredCollisions = {{"Ball", "Ball"}};
    engine::LayerMask::Register(table);
    // IDs stay as they were first given; the order decides drawing.
    engine::SortingLayer::Register({{"Background", 1},
                                    {"Default", 0},
                                    {"Block", 2},
                                    {"Object", 3},
                                    {"Ball", 4},
                                    {"Effect", 5},
                                    {"UI", 6}});
}
