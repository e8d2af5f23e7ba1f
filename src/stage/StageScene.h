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
    /// Starts the opening's own work ahead on another thread, and waits for it at most
    /// `waitSeconds` (the intro's settling time starts it; the loading scene's wait calls it once
    /// a frame): the shipped pointer tables the data folder lacks are written there (each flushed
    /// to the disk), which the opening then finds done or waits for. True while they are being
    /// written. Once a data folder.
    static bool PrepareStep(double waitSeconds);
};
