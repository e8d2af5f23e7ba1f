#pragma once
// What the application frame (start-up, scene changes, the platform bridge) needs from the game
// folders above it: the services start-up initialises, the stage number, the running stage's
// item use, the screen manager's scene change. The game fills these in once at start-up
// (GameServices::Install); an empty hook is skipped, so the frame also runs on its own in tests.

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// One service of the start-up sequence. `ready` reports whether an asynchronous service has
/// finished starting; null for a service that is ready when `initialise` returns.
struct StartupService {
    std::string name;
    std::function<void()> initialise;
    std::function<bool()> ready;
};

/// Items used in the running stage, by item: extra balls, undo, line sweep, rockets.
struct StageItemUse {
    int stage = 0;
    int ballAdd = 0;
    int back = 0;
    int lineClear = 0;
    int rocket = 0;
};

struct AppHooks {
    /// Start-up's services, in the order they are initialised.
    std::vector<StartupService> services;
    /// Starts the automatic sign-in (not awaited).
    std::function<void()> signIn;
    /// Readies what the stage wants first while the intro's settling time runs: work started on
    /// other threads (not awaited), and what must open on the main thread (the audio device).
    std::function<void()> warmUp;
    /// Does, for at most about `budgetSeconds` of this frame, work the play scene's opening would
    /// otherwise do itself (files it copies into the data folder, pictures its first frame
    /// draws), or starts it on another thread. The loading scene calls it once a frame during its
    /// wait while it returns true (something is left or still running). The opening does or
    /// waits for whatever is left, so stopping early loses nothing.
    std::function<bool(double budgetSeconds)> prepareStage;
    /// The highest unlocked stage of the profile (1 without a profile).
    std::function<int()> highestStage;
    /// The stage left unfinished when the game was last closed (its resume snapshot); 0 when none.
    std::function<int()> stageToResume;
    /// Names the stage the play scene opens next.
    std::function<void(int stage)> setCurrencyStage;
    /// Marks the stage flow inactive (leaving the play scene).
    std::function<void()> leaveStage;
    /// The running stage's item use; nothing when no stage is running.
    std::function<std::optional<StageItemUse>()> runningStageItems;
    /// Clears the screen manager's bookkeeping.
    std::function<void()> clearScreens;
    /// Clears the screen manager's bookkeeping and loads the scene.
    std::function<void(const std::string& scene)> changeScene;
    /// Accumulated play time in seconds.
    std::function<int()> playtime;

    /// The one set of hooks of the process.
    static AppHooks& Get();
};
