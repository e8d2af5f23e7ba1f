#pragma once
// "04_Loading": the hand-over into the play scene. A quarter second of real time, then the stage
// to open is set (the profile's highest unlocked stage) and the scene changes to "02_Game"
// without an interstitial. The way back into the game after a language or a cloud-data change.
// While the quarter second runs, the play scene's opening work is done ahead in small pieces
// (AppHooks::prepareStage), at most `kPrepareSecondsPerFrame` of each frame, so the opening
// itself costs about a frame.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class LoadingScene : public engine::Behaviour {
  public:
    static constexpr const char* kSceneName = "04_Loading";
    static constexpr const char* kGameScene = "02_Game";
    static constexpr float kWaitSeconds = 0.25f;
    /// Real seconds of a frame that preparing the play scene may take during the wait: a frame at
    /// 60 per second (the loading scene draws only its backdrop). Headless, where the wait's
    /// frames are all the wait there is, they so take at most the wait's own length.
    static constexpr double kPrepareSecondsPerFrame = 1.0 / 60.0;

    /// A stage named on the command line: opened instead of the highest unlocked stage, once.
    /// -1: none.
    static inline int StageOverride = -1;

    static void Register();

  protected:
    void Start() override;

  private:
    engine::Routine handOver();
    engine::Routine prepare();
};
