#pragma once
// The controller of one stage: decides which stage is played and of which contents type,
// builds it, and drives play through the GameStatus machine (wait for the player, aim, launch,
// collect the balls, move the field down, end in a result). Keeps the turn, the score and the
// target, the per-turn break count and compliment bonus, continues, pause and the danger
// warning, and announces status, turn, score and continue changes through its events.
//
// One per play scene; Instance() finds it on first use and yields null when there is none.

#include <optional>
#include <string>
#include <vector>

#include "app/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "profile/Item.h"
#include "stage/GameStatus.h"
#include "stage/data/Stage.h"
#include "stage/data/StageRecords.h"
#include "stage/items/Backup.h"
#include "stage/items/StageResume.h"

class BallData;
class BlockController;
class CheckBallDeadLine;
class Guide;
class InGameScene;
class ScoreText;
class Canvas;
namespace engine {
class GameObject;
class Animator;
class Canvas;
class Slider;
}  // namespace engine

class GameScene : public engine::Behaviour {
  public:
    // ---- statics -------------------------------------------------------------------------
    /// Stage to open; -1 takes the player's current stage.
    static inline int CurrencyStage = -1;
    /// True from the INIT routine until the play scene is left.
    static inline bool IsActive = false;
    /// Row just below the warning row: 0 for Normal and Line, 2 for Bonus.
    static inline int DEAD_LINE = 0;
    static constexpr engine::Vector2 WARNING_POSITION_0{3.19f, 0.01f};
    static constexpr engine::Vector2 WARNING_POSITION_2{3.19f, 0.25f};
    static constexpr const char* ADDRESSBLE_KEY_POINTER_TABLE = "StagePointerTable/";
    /// Folder searched for a stage's pointer table file (data folder +
    /// "/Resources_moved/StagePointerTable/").
    static std::string PATH_POINTER_TABLE();
    static constexpr float TARGET_HEIGHT_VALUE = 1.5f;
    /// Real seconds of each of the two pauses while a stage opens (before and after the blind).
    static constexpr float kOpeningWaitSeconds = 0.25f;

    static GameScene* Instance();
    /// The stage the player's account left unfinished when the game was closed (0 when none):
    /// opening it resumes it at the start of the turn it was in.
    static int StageToResume();

    // ---- events ----------------------------------------------------------------------------
    engine::Event<GameStatus> OnChangeStatus;
    engine::Event<int, bool> OnChangeTurn;  // (turn, isUndo)
    engine::Event<int> OnChangeScore;
    engine::Event<int, int> OnCompliment;  // (index, score)
    engine::Event<> OnContinued;

    // ---- fields ------------------------------------------------------------------------------
    ContentsType m_type = ContentsType::Normal;
    StateMachine<GameStatus> m_stateMachine;
    GameStatus m_status = GameStatus::NONE;
    TouchType m_touchType = TouchType::DEFULT;
    int m_stageNumber = 1;
    bool m_isTouching = false;
    int m_turn = 1;
    int m_score = 0;
    int m_targetScore = 0;
    int m_remainLine = 0;
    int m_downLineStep = 1;
    bool m_isPause = false;
    int m_continueCount = 0;
    float m_timeScale = 1.f;
    int m_breakBlockCount = 0;
    int m_complimentScore = 0;
    int m_layermask = -1;
    std::vector<int> m_bInstantIDList;
    engine::Vector3 m_joystickDirection{};
    Stage m_stageData;
    StagePointerTable m_pointerTable;
    bool m_pointerTableLoaded = false;
    engine::Weak<engine::GameObject> m_scoreTextParent;
    std::vector<engine::Weak<ScoreText>> m_scoreTextPool;
    engine::Weak<InGameScene> m_uiScreen;
    /// The start of the current turn (none before the first snapshot).
    std::optional<Backup> m_newBackup;
    /// The start of the turn before; none in the first turn, after an undo and after a continue.
    std::optional<Backup> m_oldBackup;
    engine::Weak<engine::GameObject> m_UIBackgroundCanvas;
    engine::Weak<engine::GameObject> m_pausePanel;
    engine::Weak<engine::Animator> resumeAnim;
    engine::Weak<CheckBallDeadLine> m_bDeadChecker;
    bool isFail = false;
    int totalBreakCount = 0;
    engine::Weak<BallData> ballData;
    engine::Weak<Guide> guide;
    engine::Weak<engine::GameObject> warningObject;
    engine::Weak<engine::GameObject> pointerObject;
    int fb_itemAddCount = 0;
    int fb_itemBackCount = 0;
    int fb_itemLineCount = 0;
    int fb_itemRocketCount = 0;
    int fb_firstball = 0;
    int fb_shootingCount = 0;
    int fb_startPlaytime = 0;
    bool appFocus = true;
    std::vector<Compliment> complimentArray;

    // ---- operations -----------------------------------------------------------------------------
    GameStatus status() const { return m_status; }
    /// Switches status (a different value only): entry actions, status routine, announcement.
    void setStatus(GameStatus value);
    /// Runs the entry actions of the current status again.
    void changeStatus();

    int turn() const { return m_turn; }
    /// Sets the turn and announces it; a number that does not grow is announced as an undo.
    void setTurn(int value);
    void changeTurn(bool isUndo);

    float timeScale() const { return m_timeScale; }
    void setTimeScale(float value);

    int score() const { return m_score; }
    void setScore(int value) { m_score = value; }
    int remainLine() const { return m_remainLine; }
    int downLineStep() const { return m_downLineStep; }
    TouchType touchType() const { return m_touchType; }
    void setTouchType(TouchType t) { m_touchType = t; }

    int getTargetScore();
    /// No block is left. Never true for a stage whose map is missing or broken.
    bool isClear();
    /// The stage's map could not be built (no map, or one that does not parse): the stage goes
    /// straight to RESULT and is neither a clear nor a failure. (A map that parses but holds no
    /// block is a stage, cleared at once.)
    bool isMapMissing() const { return m_isMapMissing; }
    /// After a broken stage: back to the player's current stage, or to the stage before when the
    /// broken one is the current stage; nowhere before stage 1.
    static void leaveBrokenStage(int stage);
    bool isEmptyMap();
    int getDownStep();
    void renewRemainLine();
    void activeUIBackground(bool on);

    // Scoring, warning, continue, pause, pointer.
    void addBreakScore(BlockController* block);
    void checkCompliment(int count);
    int getTargetPoint();
    int getStar();
    void showScoreText(float x, float y, int number);
    void warningCheck();
    void activeWarning(bool on);
    void continuePlay();
    void downBreakMap(int count);
    void pausePlay(bool isPauseOpen);
    void resumePlay();
    void resumeBtnCallback();
    void renewPointer(bool on);

    /// Builds the stage (INIT only).
    void createMap(int stageNumber);

    // Aiming (touch drag or the joystick slider).
    void OnInputEvent(int phase, int id, float x, float y, float dx, float dy);
    void OnUIEvent(int phase, const std::string& name, float viewPosX, float viewPosY);
    void setDirWithJoystick(float pValue);
    void touchEventWithDefult(int phase, engine::Vector2 point);
    /// Aim for a touch at `point`: from the launch point, kept inside the cone, mirrored upwards.
    engine::Vector2 aimFrom(engine::Vector2 point) const;
    /// Unit direction of an angle in degrees clockwise from straight up: (sin a, cos a).
    static engine::Vector2 DirectionOfAngle(float degrees);
    /// The stage screen's joystick slider (set by the screen; may be null).
    engine::Weak<engine::Slider> joystickSlider;

    // The volley.
    void launchBall(engine::Vector3 direction);
    void setBallPoint(engine::Vector2 point);
    void DownBall();

    // Undo snapshots and items.
    /// Snapshots the field, the launcher and the score into m_newBackup; the first snapshot of a
    /// later turn first moves the one before into m_oldBackup. Also kept on disk for the resume.
    void updateBackupData();
    /// Puts the stage back to m_oldBackup (`isItem`: the start of the previous turn) or to
    /// m_newBackup (the start of the current turn); false when that snapshot does not exist.
    bool backup(bool isItem);
    /// Uses an item: from stock, or for its price in rubies when the stock is empty, free with
    /// `freePass`. Nothing happens when the player can pay neither, while another item runs, or
    /// outside IDLE (an undo to the start of the current turn, `isIdle` false, also runs while
    /// the volley flies). An item that finds nothing to do charges nothing.
    void useItem(Item::Type type, bool isIdle, bool freePass = false);
    /// An item routine is running (the blind is up).
    bool isItemRunning() const { return m_itemRunning; }

    /// The stage screen, looked up in the scene when missing.
    InGameScene* uiScreen();

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override { m_quitting = true; }

  private:
    void openStage();
    void entryActions();
    engine::Routine statusRoutine(GameStatus s);
    engine::Routine initBranch();
    engine::Routine cleanBranch();
    engine::Routine waitBranch();
    engine::Routine warningTimer();
    engine::Routine continueRoutine();
    engine::Routine downBallRoutine();
    engine::Routine focusPauseRoutine();
    void applySpeedUp(float elapsed);
    engine::Routine useItemRoutine(Item::Type type, bool isIdle, bool freePass);
    /// Takes one from the stock, or the price in rubies (nothing with `freePass`).
    void payItem(Item::Type type, bool freePass);
    bool useBallItem(bool freePass);
    engine::Routine useCleanItem(bool freePass, bool& used);
    bool useUndoItem(bool isIdle);
    /// Blocks in play on the rockets' lines, each once.
    std::vector<BlockController*> rocketCandidates();
    engine::Routine useRocketItem(bool freePass);
    /// Puts the blocks, balls, launcher, turn and score back as `snapshot` says; blocks in play
    /// that it does not hold leave the field. `fromDisk`: the stage resume at INIT.
    void restoreSnapshot(const Backup& snapshot, bool fromDisk);
    // The stage resume: the IDLE snapshot kept in the data folder, per account.
    std::string resumeFile() const;
    void writeResume();
    void removeResume();
    /// At INIT: puts the stage back to the snapshot on disk when it is this stage's.
    void applyResume();
    /// Chooses the stage to open from the snapshot on disk (the player's current stage only).
    void chooseResumeStage();
    void placeWarningMarker();
    bool m_opened = false;
    bool m_recallStarted = false;
    bool m_itemRunning = false;
    /// An item was used in this stage (its first turn is then worth resuming).
    bool m_itemUsed = false;
    bool m_quitting = false;
    /// The try count the stage was built with (kept with the resume snapshot).
    int m_buildTryCount = 0;
    /// This stage goes on from a snapshot on disk.
    bool m_resuming = false;
    /// The play clock when a resumed stage was first opened (its play time counts from there).
    std::optional<int> m_resumedPlaytime;
    /// The snapshot read at opening, until INIT has applied it.
    std::optional<StageResume::Snapshot> m_resume;
    bool m_isMapMissing = false;

    engine::Coroutine m_statusRoutine;
    engine::Coroutine m_warningRoutine;
    engine::Coroutine m_downBallRoutine;
};
