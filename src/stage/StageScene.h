#pragma once
// The play scene "02_Game", built by code: camera, playfield, walls and the bottom return
// trigger, the block field with its templates and pictures, the launcher, and the stage
// controller that opens the stage named by GameScene::CurrencyStage.

#include "engine/core/Math.h"

class StageScene {
  public:
    static constexpr const char* kSceneName = "02_Game";
    /// The view: 7.2 x 12.8 world units (720 x 1280 at 100 pixels per unit) centred on the field
    /// horizontally, with the stage screen's bars above and below the field.
    static constexpr float kOrthographicSize = 6.4f;
    static constexpr engine::Vector2 kViewCentre{3.198f, 3.55f};

    static void Register();
    /// The opening's work done ahead (AppHooks::prepareStage; the loading scene calls it once a
    /// frame during its wait): the shipped pointer tables the data folder lacks are written on
    /// another thread, waited for at most `budgetSeconds` a call. True while they are being
    /// written; false once nothing is left for this data folder.
    static bool PrepareStep(double budgetSeconds);
};
