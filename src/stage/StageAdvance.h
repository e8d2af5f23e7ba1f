#pragma once
// The stage flow of the first playable build, until the result popups take it over: it watches
// the play scene's stage controller, and when a stage reaches RESULT it logs the result, records
// a clear in the profile (its stars; a first clear moves the current stage on), and after a
// short pause loads the next stage (clear) or the same one again (failure). Kept across scene
// loads; one per run.

#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "stage/StageRun.h"

class GameScene;

class StageAdvance : public engine::Behaviour {
  public:
    static constexpr const char* kObjectName = "StageAdvance";

    /// The flow of this run, created on first use and kept across scenes.
    static StageAdvance* Install();
    static StageAdvance* Existing();

    /// Real seconds the finished stage stays on screen before the next one loads.
    float delaySeconds = 1.5f;
    /// A clear records its stars and a first clear raises the player's current stage. The bot's
    /// plays leave the profile alone.
    bool recordProgress = true;
    /// The stage to open after `run`; nothing ends the run (the application quits). Unset:
    /// the next stage after a clear, the same stage after anything else.
    std::function<std::optional<int>(const StageRun&)> chooseNext;

    /// Raised once per stage, when it ended or was given up.
    engine::Event<const StageRun&> OnStageEnd;

    /// Ends the stage being watched with `run`: log, progress, then the next stage. Called on
    /// RESULT, and by the bot for a stage it gives up. Ignored when that stage already ended.
    void Finish(const StageRun& run);
    /// Stages finished in this run.
    int finishedCount() const { return m_finished; }

  protected:
    void Update() override;

  private:
    engine::Routine loadAfterDelay(int stage);

    engine::Weak<GameScene> m_watched;
    bool m_done = false;
    int m_finished = 0;
    double m_startedAt = 0.0;
};
