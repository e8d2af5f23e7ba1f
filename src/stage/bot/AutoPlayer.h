#pragma once
// The autoplay bot. It plays the open stage the way a person does, through the touch input of
// the window: between volleys it puts a finger on the playfield, drags it to the aim it chose
// and lifts it; when a volley flies far too long it presses the stage screen's down button.
// Aims are chosen with the aim guide's circle casts: every angle of the cone is followed
// through a few reflections, and the aim whose path meets the lowest (most dangerous) blocks
// first wins, with a little seeded randomness between near equals.
//
// Between volleys it uses items as a player would, through the item buttons and only from its
// stock: after a volley that leaves the danger warning on, it undoes the turn once and aims
// elsewhere (or, with no undo to spend, sweeps the bottom line with Clean); when volleys stop
// breaking anything, a Rocket. It plays the guide modes the player chose: with the aim guide off
// its aims are less exact, as a person's are, and in joystick mode it aims with the slider.
//
// A stage the bot cannot finish (too many turns, too long) is given up and reported, never
// played forever. PlayStage is the headless driver for the command line and for tests.

#include <map>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "profile/Item.h"
#include "stage/StageRun.h"

namespace engine {
class Application;
class Button;
}  // namespace engine
class GameScene;

class AutoPlayer : public engine::Behaviour {
  public:
    static constexpr const char* kObjectName = "AutoPlayer";

    struct Settings {
        /// A stage still running after this many turns is given up.
        int maxTurns = 150;
        /// Unscaled seconds a stage may run before it is given up.
        float maxStageSeconds = 1500.f;
        /// Unscaled seconds a volley may fly before the bot recalls it with the down button.
        float recallAfterSeconds = 30.f;
        /// Degrees right of straight up to aim at every volley; unset: the bot chooses.
        std::optional<float> fixedAim;
        /// Lift the finger after the drag; false holds the aim (for pictures of the guide).
        bool release = true;
        /// Volleys to fire in a stage; below 0 without limit.
        int maxVolleys = -1;
        /// Largest random bonus added to an aim's score (scores are about 1 per block met).
        float jitter = 0.2f;
        /// Frames the stage waits in IDLE before the finger goes down.
        int settleFrames = 6;
        /// Frames of the drag from touch-down to the aim.
        int dragFrames = 6;
        /// The last stage of the bot's range (0: none). At its result the bot presses nothing.
        int lastStage = 0;
        /// Quit the application after the last stage of the range.
        bool quitAfterLast = false;
        /// Open the next stage after one the bot gave up (playing in the window).
        bool leaveGivenUp = false;
        /// Answer the popups of a stage's end (false leaves them to the caller).
        bool answerResult = true;
        /// Use the items of the stock (never rubies) when a turn goes wrong.
        bool useItems = true;
        /// Undos a stage may take (each turn is undone at most once).
        int maxUndos = 2;
        /// Rockets and Cleans a stage may take, each.
        int maxRockets = 1;
        int maxCleans = 1;
        /// Volleys in a row that break nothing before a Rocket.
        int quietVolleys = 2;
        /// Degrees of error of an aim taken without the aim guide.
        float unguidedError = 2.5f;
    };

    /// Totals over several stages.
    struct Summary {
        int stages = 0, cleared = 0, failed = 0, stuck = 0, broken = 0, stars = 0, turns = 0;
        void Add(const StageRun& run);
        std::string Describe() const;
    };

    /// The bot of this run, created on first use and kept across scenes; takes `settings`.
    static AutoPlayer* Install(const Settings& settings);
    static AutoPlayer* Existing();

    /// Opens `stage` (outside the frame loop) and lets the bot play it headless until RESULT
    /// or until it gives up; the run says which.
    static StageRun PlayStage(engine::Application& app, int stage, const Settings& settings);

    /// The aim the bot would take now, in degrees right of straight up, inside the stage's cone.
    static float ChooseAim(GameScene& scene, float jitter);
    /// Score of one aim: the blocks its predicted path meets, lower ones and earlier ones first.
    static float ScoreAim(GameScene& scene, float degrees);
    /// The launch point of the next volley.
    static engine::Vector2 LaunchPoint(GameScene& scene);
    /// A world point in screen pixels through the main camera (bottom-left origin).
    static engine::Vector2 ScreenPoint(engine::Vector2 world);

    Settings settings;

    /// Volleys fired in the current stage.
    int volleys() const { return m_volleys; }
    /// The finger is down and the stage is aiming along the bot's aim.
    bool isHoldingAim() const;
    bool gaveUp() const { return !m_gaveUp.empty(); }
    const std::string& gaveUpReason() const { return m_gaveUp; }
    /// The aim of the last volley, degrees.
    float lastAim() const { return m_aim; }
    /// Times the bot pressed the down button in the current stage.
    int recalls() const { return m_recalls; }
    /// Items the bot used in the current stage (counted once the item has run).
    int items() const { return m_items; }
    /// The current stage ended (or was given up) and how; empty while it runs.
    const std::optional<StageRun>& stageRun() const { return m_run; }
    /// The bot pressed the result popup's next or retry button (or left a stage it gave up).
    bool hasLeft() const { return m_left; }
    /// Raised once per stage, when its result popup has settled or the bot gave it up.
    engine::Event<const StageRun&> OnStageEnd;

  protected:
    void Update() override;

  private:
    static float scoreAim(GameScene& scene, float degrees, int lowestRow);
    static float chooseAim(GameScene& scene, float jitter, std::optional<float> avoid);
    enum class Step { Watching, Dragging, Holding, Released, UsingItem };
    void beginStage(GameScene* scene);
    void startAim(GameScene& scene);
    void drag();
    /// Presses an item button when the turn calls for one; true when it did.
    bool considerItem(GameScene& scene);
    bool pressItem(Item::Type type);
    /// The run as it stands, with the bot's own counts.
    StageRun record(GameScene& scene) const;
    void pressDownButton();
    /// Taps the middle of `button` through the touch input (lifted the next frame); false when
    /// it is not on screen or cannot be pressed.
    bool pressButton(engine::Button* button);
    /// At a result: confirms notices and gifts, gives up a failure, then next (or retry).
    void handleResult(GameScene& scene);
    void giveUp(GameScene& scene, std::string reason);

    engine::Weak<GameScene> m_scene;
    Step m_step = Step::Watching;
    int m_frame = 0;
    int m_idleFrames = 0;
    int m_volleys = 0;
    int m_failedAims = 0;
    int m_recalls = 0;
    int m_items = 0, m_undos = 0, m_rockets = 0, m_cleans = 0;
    int m_lastUndoTurn = 0;
    Item::Type m_itemType = Item::Type::Ball;  // the item pressed last, and its stock then
    int m_stockBefore = 0;
    int m_breaksBefore = 0;  // the stage's break count when the last volley was fired
    int m_quiet = 0;         // volleys in a row that broke nothing
    bool m_recalledLast = false;
    std::map<int, float> m_aimOfTurn;
    bool m_joystick = false;  // the aim under way goes through the slider
    bool m_recalledThisVolley = false;
    float m_volleySeconds = 0.f;
    double m_stageStart = 0.0;
    float m_aim = 0.f;
    engine::Vector2 m_from{}, m_to{};              // world, drag mode
    engine::Vector2 m_fromPixels{}, m_toPixels{};  // the finger's path on the screen
    bool m_buttonDown = false;
    engine::Vector2 m_buttonAt{};  // pixels
    std::string m_gaveUp;
    std::optional<StageRun> m_run;
    bool m_left = false;
    bool m_leaving = false;  // the press on next or retry is under way
    int m_resultFrames = 0;
};
