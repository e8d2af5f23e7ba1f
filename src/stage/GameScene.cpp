/*
 * Runs one stage from opening to result as a status machine. setStatus stores the new status and
 * runs its entry actions; for INIT, CLEAN and WAIT a coroutine then does the waiting and sets the
 * next status. A played turn goes IDLE, AIM, LAUNCH, CLEAN, END, WAIT and back to IDLE, or on to
 * RESULT when the field is clear or isFail is set. Blocks broken during the turn raise
 * m_breakBlockCount and m_complimentScore, which WAIT moves into m_score. BallData, BlockData and
 * RocketData are polled to learn when the field has settled.
 */
#include "stage/GameScene.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "app/Adapter.h"
#include "app/AddressableManager.h"
#include "app/AnalyticsUtility.h"
#include "app/StartupClock.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "profile/TimeManager.h"
#include "profile/UserManager.h"
#include "stage/StageScene.h"
#include "stage/aim/Guide.h"
#include "stage/balls/BallData.h"
#include "stage/balls/CheckBallDeadLine.h"
#include "stage/blocks/BlockController.h"
#include "stage/blocks/KeyBController.h"
#include "stage/data/DataManager.h"
#include "stage/data/StageData.h"
#include "stage/effects/ScoreText.h"
#include "stage/field/BlockData.h"
#include "stage/field/Map.h"
#include "stage/field/StageBuilder.h"
#include "stage/items/Laser.h"
#include "stage/items/RocketData.h"
#include "stage/screen/InGameScene.h"
#include "stage/screen/StageFlow.h"
#include "ui/AudioManager.h"
#include "ui/InputManager.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/UIBlind.h"
#include "ui/UIManager.h"

using engine::Vector2;

namespace {
// Weak, so a destroyed scene reads as null here and Instance searches again.
engine::Weak<GameScene> g_instance;
constexpr float kShortStep = 0.016666668f;
constexpr float kLongStep = 0.5f;
// Twice kShortStep: the speed-up clock in cleanBranch runs at double the nominal wait. About 120
// short waits, nominally 2 seconds, count as 4 seconds of elapsed.
constexpr float kElapsedPerShortStep = 0.033333335f;

// {"list": [{"turn": 1, "position": [x, y]}, ...]}; malformed entries are logged and skipped.
StagePointerTable readPointerTable(const nlohmann::json& data, const std::string& key) {
    StagePointerTable table;
    // A document that is not an object yields end() as well, so it takes the same error path as an
    // object without the key.
    auto list = data.is_object() ? data.find("list") : data.end();
    if (list == data.end() || !list->is_array()) {
        engine::Log::Error("GameScene - pointer table {0} has no list", key);
        return table;
    }
    for (const auto& e : *list) {
        auto turn = e.is_object() ? e.find("turn") : e.end();
        auto pos = e.is_object() ? e.find("position") : e.end();
        // The order matters: every later test dereferences what an earlier one has proved present.
        // The turn must be stored as an integer, so {"turn": 2, "position": [1, 3.5]} passes,
        // while a turn of 2.0 or a position with three numbers is dropped.
        bool ok = turn != e.end() && turn->is_number_integer() && pos != e.end() && pos->is_array() &&
                  pos->size() == 2 && (*pos)[0].is_number() && (*pos)[1].is_number();
        if (!ok) {
            engine::Log::Error("GameScene - pointer table {0} has a malformed entry: {1}", key, e.dump());
            continue;
        }
        table.list.push_back({turn->get<int>(), {(*pos)[0].get<float>(), (*pos)[1].get<float>()}});
    }
    return table;
}
}  // namespace

// Ends with a slash because renewPointer appends the file name directly.
std::string GameScene::PATH_POINTER_TABLE() {
    return (std::filesystem::path(DataFolder::Path()) / "Resources_moved" / "StagePointerTable").string() +
           "/";
}

GameScene* GameScene::Instance() {
    if (GameScene* g = g_instance.get()) return g;
    // A failed search stores null, so the next call searches again instead of remembering the
    // failure.
    GameScene* found = engine::FindObjectOfType<GameScene>(true);
    g_instance = found;
    return found;
}

// ---- life ----------------------------------------------------------------------------------------

void GameScene::Awake() {
    g_instance = this;
}

void GameScene::OnDestroy() {
    // Another GameScene may have registered itself in Awake already; its entry must survive the
    // end of this one.
    if (g_instance.get() == this) g_instance.reset();
    // Leaving the stage for another scene abandons it; closing the game keeps it for the resume.
    engine::Application* app = engine::Application::Current();
    // m_opened keeps a scene that never reached openStage from removing a snapshot it did not use.
    if (m_opened && !m_quitting && app && !app->isQuitting()) removeResume();
}

void GameScene::Start() {
    openStage();
}

void GameScene::OnEnable() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGM();
    if (InputManager* input = InputManager::Instance()) {
        // Both handlers capture this and are registered with this as their owner, which is what
        // lets OnDisable remove exactly these two.
        input->OnInputProgress.Add([this](int phase, int id, float x, float y, float dx,
                                          float dy) { OnInputEvent(phase, id, x, y, dx, dy); },
                                   this);
        input->OnUIProgress.Add(
            [this](int phase, const std::string& name, float x, float y) { OnUIEvent(phase, name, x, y); },
            this);
    }
}

void GameScene::OnDisable() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopBGM();
    if (InputManager* input = InputManager::Instance()) {
        input->OnInputProgress.RemoveAll(this);
        input->OnUIProgress.RemoveAll(this);
    }
}

void GameScene::openStage() {
    // Opening happens once per scene object; a second call would register the statuses again and
    // restart at INIT.
    if (m_opened) return;
    m_opened = true;
    chooseResumeStage();
    // -1 stands for no stage chosen, and the user's current stage is taken. Without a UserManager
    // the value stays -1.
    if (CurrencyStage == -1)
        if (UserManager* user = UserManager::Instance()) CurrencyStage = user->Stage();

    StageType type = StageData::GetStageType(CurrencyStage);
    // Applies what depends on the contents type: aim targets are hidden only for Line, and the
    // dead line is row 2 for Bonus and row 0 otherwise. The marker is placed last because its
    // position is picked from DEAD_LINE.
    auto applyType = [this](ContentsType t) {
        bool showTarget = t != ContentsType::Line;
        Guide::SetupTargetShowing = showTarget;
        DEAD_LINE = t == ContentsType::Bonus ? 2 : 0;
        placeWarningMarker();
    };
    switch (type) {
        case StageType::E_Normal:
        case StageType::E_Hard:
        case StageType::E_Puzzle:
        case StageType::E_Tutorial:
            m_type = ContentsType::Normal;
            applyType(m_type);
            break;
        case StageType::E_Art:
            m_type = ContentsType::Line;
            applyType(m_type);
            break;
        case StageType::E_Bonus:
            m_type = ContentsType::Bonus;
            applyType(m_type);
            break;
        // With no stage type of its own, the stage keeps the m_type the scene already has. A value
        // other than these three leaves the guide, dead line and marker untouched.
        case StageType::E_None:
            if (m_type == ContentsType::Line || m_type == ContentsType::Bonus ||
                m_type == ContentsType::Normal)
                applyType(m_type);
            break;
    }
    m_stageNumber = CurrencyStage;

    // The flag marks the statuses that have a coroutine; the three set to true are the ones
    // statusRoutine has a branch for. A new waiting status needs both. All are registered before
    // the first setStatus, which activates one of them.
    m_stateMachine.add(GameStatus::INIT, true);
    m_stateMachine.add(GameStatus::IDLE, false);
    m_stateMachine.add(GameStatus::AIM, false);
    m_stateMachine.add(GameStatus::LAUNCH, false);
    m_stateMachine.add(GameStatus::CLEAN, true);
    m_stateMachine.add(GameStatus::END, false);
    m_stateMachine.add(GameStatus::WAIT, true);
    m_stateMachine.add(GameStatus::RESULT, false);

    // A checker already in the scene is reused, so a second one is created only when none is
    // found.
    if (!m_bDeadChecker) {
        CheckBallDeadLine* checker = engine::FindObjectOfType<CheckBallDeadLine>();
        if (!checker)
            checker = engine::GameObject::Create("BallDeadChecker")->AddComponent<CheckBallDeadLine>();
        m_bDeadChecker = checker;
    }
    // Comes last because entering INIT builds the map at once from m_type and m_stageNumber.
    setStatus(GameStatus::INIT);
}

void GameScene::placeWarningMarker() {
    if (engine::GameObject* w = warningObject.get()) {
        Vector2 p = DEAD_LINE == 2 ? WARNING_POSITION_2 : WARNING_POSITION_0;
        w->transform()->SetPosition({p.x, p.y, w->transform()->position().z});
    }
}

// ---- status machine --------------------------------------------------------------------------------

void GameScene::setStatus(GameStatus value) {
    // Setting the current status again does nothing: no entry actions, no new routine and no
    // event.
    if (value == m_status) return;
    m_status = value;
    m_stateMachine.active(value);
    // Entry actions can call setStatus themselves, so the event below carries the status finally
    // reached. Entering END, for example, moves straight on to WAIT, and WAIT is what listeners
    // are given.
    changeStatus();
    OnChangeStatus.Invoke(m_status);
}

void GameScene::changeStatus() {
    GameStatus entered = m_status;
    entryActions();
    // Entry actions may have switched again; the routine belongs to the status entered.
    if (m_status != entered) return;
    State<GameStatus>* state = m_stateMachine.main();
    if (state && state->isUsingRoutine()) {
        // The routine stopped here may be the very one that called setStatus, as when cleanBranch
        // leads through END to WAIT. For that reason each branch makes setStatus its last step.
        StopCoroutine(m_statusRoutine);
        m_statusRoutine = StartCoroutine(statusRoutine(GameStatus::NONE));
    }
}

void GameScene::entryActions() {
    switch (m_status) {
        case GameStatus::INIT: {
            // Written straight to the engine: setTimeScale skips a value equal to m_timeScale, and
            // the engine may still carry a scale from before this scene.
            engine::Time::SetTimeScale(1.f);
            if (UIManager* ui = UIManager::Instance()) ui->ShowScreen("InGameScene_renew", 0);
            // The field has to exist before the rest of this case: BlockData measures it,
            // applyResume works on it, and the target score needs the stage data or ball pool. The
            // minimum of 1 keeps getTargetPoint from dividing by zero.
            createMap(m_stageNumber);
            setTurn(1);
            BlockData::ChangeMax();
            BlockData::Setup();
            applyResume();
            m_targetScore = std::max(getTargetScore(), 1);
            uiScreen();
            renewRemainLine();
            break;
        }
        case GameStatus::IDLE: {
            setTimeScale(1.f);
            BallData* balls = ballData.get();
            if (balls) {
                Vector2 p = balls->setupPoint();
                // A start point at the origin means none was fixed, since LAUNCH resets it to {0,
                // 0}. The balls then start from the default place for their type.
                if (p.sqrMagnitude() < 9.9999994e-11f)
                    p = BallData::GetPosition(BallData::CurrentPackage().pixel);
                balls->Use(p);
            }
            updateBackupData();
            if (balls) balls->StopAll();
            BlockData::StopAll();
            BlockData::ChangeEvent();
            // getTargetPoint gives whole percents, the bar takes a fraction: 58 becomes 0.58.
            if (InGameScene* screen = uiScreen())
                screen->SetProgress(static_cast<float>(getTargetPoint()) * 0.01f);
            renewRemainLine();
            // renewRemainLine returns early for Bonus and Line stages, so the stored number is
            // handed to the screen here for every type.
            if (InGameScene* screen = uiScreen()) {
                screen->SetRemainLineText(m_remainLine);
                screen->DownButtonSetup(m_status);
            }
            // The order of these tests matters. A missing map has no blocks and must be caught
            // first. A clear field goes to WAIT, which scores it and leads to RESULT. If blocks
            // remain but none lies inside the field box, END follows directly, so the rows advance
            // without the player shooting at nothing.
            if (m_isMapMissing) {
                // An empty field here is no clear: nothing was ever built.
                engine::Log::Error("GameScene - stage {0} cannot be played: its map is missing or broken",
                                   m_stageNumber);
                UIBlind::Hide();
                setStatus(GameStatus::RESULT);
            } else if (isClear()) {
                setStatus(GameStatus::WAIT);
            } else if (isEmptyMap()) {
                setStatus(GameStatus::END);
            } else {
                BlockData::StartUpdate(BlockStatus::IDLE);
                UIBlind::Hide();
            }
            renewPointer(true);
            break;
        }
        case GameStatus::AIM:
            // The three second warning may still be showing when the player starts to aim. Its
            // timer is left running, and its later activeWarning(false) merely repeats this.
            if (engine::GameObject* w = warningObject.get(); w && w->activeSelf()) {
                w->SetActive(false);
                if (AudioManager* audio = AudioManager::Instance()) audio->Stop("Warning");
            }
            if (InGameScene* screen = uiScreen()) screen->DownButtonSetup(m_status);
            renewPointer(false);
            break;
        case GameStatus::LAUNCH:
            // Marks the landing point as not yet fixed, so that the first ball to return can set
            // it in setBallPoint.
            if (BallData* balls = ballData.get()) balls->setSetupPoint({0.f, 0.f});
            if (InGameScene* screen = uiScreen()) screen->DownButtonSetup(m_status);
            break;
        case GameStatus::CLEAN:
            break;
        case GameStatus::END:
            setTimeScale(1.f);
            // Measured before WAIT is entered, because the routine of WAIT starts the blocks'
            // CLEAN update.
            m_downLineStep = getDownStep();
            if (BallData* balls = ballData.get()) balls->multipCount = m_downLineStep;
            setStatus(GameStatus::WAIT);
            break;
        case GameStatus::WAIT:
            break;
        case GameStatus::RESULT:
            removeResume();  // the stage is finished: a continue takes a new snapshot
            UIBlind::Hide();
            // Lifts a pause that is still on, so the popup does not open over the pause panel with
            // time stopped.
            resumePlay();
            // Tested before isClear, which answers false for a missing map and would lead to the
            // fail popup.
            if (m_isMapMissing) {
                // Nothing was played, so nothing is granted: the player is told and goes back.
                NoticePopup::OneButtonShow(static_cast<int>(UIText::ERROR),
                                           static_cast<int>(StartupText::STAGE_BROKEN),
                                           [stage = m_stageNumber] { leaveBrokenStage(stage); });
            } else if (isClear()) {
                activeUIBackground(true);
                if (UIManager* ui = UIManager::Instance()) ui->ShowPopup("GameResult");
            } else if (UIManager* ui = UIManager::Instance()) {
                ui->ShowPopup("FailPopup");
            }
            break;
        case GameStatus::NONE:
            break;
    }
}

engine::Routine GameScene::statusRoutine(GameStatus s) {
    // NONE asks for whatever status is current; changeStatus starts the routine that way.
    if (s == GameStatus::NONE) s = m_status;
    switch (s) {
        case GameStatus::INIT:
            co_await initBranch();
            break;
        case GameStatus::CLEAN:
            co_await cleanBranch();
            break;
        case GameStatus::WAIT:
            co_await waitBranch();
            break;
        default:
            break;
    }
}

namespace {
// A save or preference file that could not be read was started afresh (and is kept on disk): the
// player is told once, never left to find their progress gone.
bool unreadableSaveWithPopup(UserManager& user) {
    if (!user.IsUnreadableSave()) return false;
    // Cleared before the notice is shown, so the next opening does not repeat it. The true result
    // keeps initBranch from opening another popup on top.
    user.ClearUnreadableSave();
    NoticePopup::OneButtonShow(static_cast<int>(DataFaultText::SAVE_UNREADABLE_TITLE),
                               static_cast<int>(DataFaultText::SAVE_UNREADABLE_MAIN));
    return true;
}
}  // namespace

void GameScene::leaveBrokenStage(int stage) {
    UserManager* user = UserManager::Instance();
    int current = user ? user->Stage() : 1;
    // Returns to the user's own stage, or to the one before it if that is the broken one. With the
    // user at 12, a broken 5 leads to 12 and a broken 12 leads to 11. At stage 1 the result is 0
    // and the method gives up.
    int back = current != stage ? current : stage - 1;
    if (back < 1) return;  // nowhere to go back to: the notice closes on the broken stage
    // CurrencyStage outlives this scene object, so the next scene finds the stage chosen here.
    CurrencyStage = back;
    StageFlow::ChangeScene(StageScene::kSceneName, false);
}

engine::Routine GameScene::initBranch() {
    State<GameStatus>* state = m_stateMachine.main();
    if (state) state->setIsChecking(false);
    // The preference makes this a one-time event for the installation, however often stage 1 is
    // opened.
    if (m_stageNumber == 1 && PlayerPrefs::GetInt("QRV_STAGE", 0) == 0) {
        PlayerPrefs::SetInt("QRV_STAGE", 1);
        AnalyticsUtility::SendEvent("First_Ingame_Enter");
    }
    // A resumed stage goes on with the try it was started in.
    if (UserManager* user = UserManager::Instance(); user && m_stageNumber == user->Stage() && !m_resuming)
        user->SetTryCount(user->TryCount() + 1);
    AnalyticsUtility::SendEvent("StageEnter", "stage", std::to_string(m_stageNumber));
    IsActive = true;
    if (UserManager* user = UserManager::Instance()) {
        // Stops at the first check that opens a popup, and the later ones run only if none did, so
        // the player gets at most one of them.
        bool opened =
            user->ExpiredTokenWithPopup() || user->ConnectLeavedWithPopup() || user->ConnectBannedWithPopup();
        if (!opened) opened = unreadableSaveWithPopup(*user);
        if (!opened) user->ChooseUserDataWithPopup();
    }
    // Taken before the waits, so the span given to StartupClock covers both fixed pauses and the
    // time a popup stayed open.
    const double since = StartupClock::Now();
    co_await engine::WaitForSecondsRealtime(kOpeningWaitSeconds);
    // Play does not begin under an open popup. A missing UIManager counts as no popup, so the
    // stage cannot hang here.
    co_await engine::WaitUntil([] {
        UIManager* ui = UIManager::Instance();
        return !ui || !ui->IsAlreadyPopup();
    });
    UIBlind::Show(0.f);
    co_await engine::WaitForSecondsRealtime(kOpeningWaitSeconds);
    StartupClock::Waited(since);
    if (Adapter* adapter = Adapter::Instance()) adapter->Send(MESSAGE::AD_BANNER_SHOW);
    if (TimeManager* clock = TimeManager::Instance()) {
        fb_startPlaytime = static_cast<int>(clock->Playtime());
        // Never after now: the clock keeps what it counted only up to its last save.
        if (m_resumedPlaytime) fb_startPlaytime = std::min(fb_startPlaytime, *m_resumedPlaytime);
    }
    UIBlind::Hide();
    // The state is fetched again after the waits, and flagged before setStatus because main()
    // belongs to the next status afterwards. The other branches keep the same order.
    if ((state = m_stateMachine.main())) state->setIsChecking(true);
    setStatus(GameStatus::IDLE);
}

void GameScene::applySpeedUp(float elapsed) {
    BallData* balls = ballData.get();
    // Volleys below 16 balls go to double speed after 4 seconds of elapsed and triple after 10,
    // those of 16 to 20 only to double, and larger ones stay as they are. Ten balls at 5 run at 2,
    // at 11 they run at 3. The scale is never lowered here; cleanBranch resets it.
    int n = balls ? balls->launchCount : 0;
    if (n < 16) {
        if (elapsed > 10.f)
            setTimeScale(3.f);
        else if (elapsed > 4.f)
            setTimeScale(2.f);
    } else if (n <= 20) {
        if (elapsed > 4.f) setTimeScale(2.f);
    }
}

engine::Routine GameScene::cleanBranch() {
    if (State<GameStatus>* state = m_stateMachine.main()) state->setIsChecking(false);
    bool repeat = true;
    float elapsed = 0.f;
    // Waits first for the balls and then, if a rocket was used this turn, for the rocket. While
    // the rocket is still busy the loop starts over, so the balls are checked again too.
    while (repeat) {
        // Fetched on every pass, because the object behind the weak reference can go away during a
        // wait.
        BallData* balls = ballData.get();
        if (balls && !balls->isEnd) {
            co_await engine::WaitForSeconds(kShortStep);
            elapsed += kElapsedPerShortStep;
            applySpeedUp(elapsed);
            continue;
        }
        repeat = false;
        if (RocketData::UsingTurn) {
            co_await engine::WaitForSeconds(kLongStep);
            co_await engine::WaitForSeconds(kLongStep);
            // IsUnused set means the rocket is done, which ends the loop; otherwise the pass also
            // counts towards the speed-up.
            repeat = !RocketData::IsUnused;
            if (repeat) {
                co_await engine::WaitForSeconds(kShortStep);
                elapsed += kElapsedPerShortStep;
                applySpeedUp(elapsed);
            }
        }
    }
    // Takes back any speed-up, so what follows runs at normal speed.
    setTimeScale(1.f);
    co_await engine::NextFrame{};
    if (State<GameStatus>* state = m_stateMachine.main()) state->setIsChecking(true);
    setStatus(GameStatus::END);
}

engine::Routine GameScene::waitBranch() {
    UIBlind::Show(0.f);
    if (State<GameStatus>* state = m_stateMachine.main()) state->setIsChecking(false);
    // Ten points for each block broken this turn plus the compliments earned: 12 blocks and 30
    // compliment points give 150. m_score has to be raised before the progress is set, since
    // getTargetPoint reads it.
    int turnScore = m_complimentScore + m_breakBlockCount * 10;
    m_score += turnScore;
    if (InGameScene* screen = uiScreen()) {
        screen->AddTurnValue(turnScore);
        screen->SetProgress(static_cast<float>(getTargetPoint()) * 0.01f);
    }
    // Both counters belong to one turn. They are cleared only after being added to m_score, so
    // that no point is lost or counted twice.
    m_breakBlockCount = 0;
    m_complimentScore = 0;

    // A cleared field goes to the result after two half second waits. The turn is not advanced and
    // the blocks are not moved.
    if (isClear()) {
        co_await engine::WaitForSeconds(kLongStep);
        co_await engine::WaitForSeconds(kLongStep);
        if (State<GameStatus>* state = m_stateMachine.main()) state->setIsChecking(true);
        UIBlind::Hide();
        setStatus(GameStatus::RESULT);
        co_return;
    }

    setTurn(m_turn + 1);
    BlockData::StartUpdate(BlockStatus::CLEAN);
    // Gives the update just started a moment to show in the block state before fieldBusy polls it
    // for the first time.
    co_await engine::WaitForSeconds(kShortStep);
    // The field is busy while the blocks' own state is still checking or a rocket used this turn
    // has not finished.
    auto fieldBusy = [] {
        State<BlockStatus>* s = BlockData::GetStateMachine().main();
        bool checking = s && s->isChecking();
        bool rocket = RocketData::UsingTurn && !RocketData::IsUnused;
        return checking || rocket;
    };
    while (fieldBusy()) co_await engine::WaitForSeconds(kShortStep);

    BlockData::Apply(GameStatus::WAIT);
    GameStatus next = GameStatus::RESULT;
    // Read only after the blocks have settled and Apply has run, so a failure raised on the way
    // ends this very turn. The warning check also belongs here, as it looks at the blocks' new
    // places.
    if (!isFail) {
        warningCheck();
        BlockData::StartUpdate(BlockStatus::IDLE);
        next = GameStatus::IDLE;
    }
    if (State<GameStatus>* state = m_stateMachine.main()) state->setIsChecking(true);
    UIBlind::Hide();
    setStatus(next);
}

// ---- properties ---------------------------------------------------------------------------------------

void GameScene::setTurn(int value) {
    // The second event argument is true when the turn did not rise: 4 to 5 sends false, 5 to 4 or
    // 5 to 5 sends true.
    int previous = m_turn;
    m_turn = value;
    OnChangeTurn.Invoke(value, previous >= value);
}

void GameScene::changeTurn(bool isUndo) {
    // Announces the current turn again without changing it, with the caller deciding the undo
    // flag.
    OnChangeTurn.Invoke(m_turn, isUndo);
}

void GameScene::setTimeScale(float value) {
    if (value == m_timeScale) return;
    m_timeScale = value;
    // During a pause the value is only remembered, and resumePlay applies it. Writing it to the
    // engine now would set the stopped game moving.
    if (!m_isPause) engine::Time::SetTimeScale(value);
}

InGameScene* GameScene::uiScreen() {
    // Searched for on first use and again if the screen was destroyed. The result can be null, so
    // callers test it.
    if (!m_uiScreen) m_uiScreen = engine::FindObjectOfType<InGameScene>(true);
    return m_uiScreen.get();
}

// ---- field measures --------------------------------------------------------------------------------------

int GameScene::getTargetScore() {
    switch (m_type) {
        case ContentsType::Normal:
            // Normal stages take the target from the stage data, so createMap must have loaded it.
            // The other two types count 10 points per ball in the pool.
            return StageData::GetTargetScore(m_stageData);
        case ContentsType::Bonus:
        case ContentsType::Line: {
            BallData* balls = ballData.get();
            return balls ? static_cast<int>(balls->pool.size()) * 10 : 0;
        }
        default:
            return 0;
    }
}

bool GameScene::isClear() {
    // Without this a map that failed to load would count as won, because an empty pool falls
    // through to true.
    if (m_isMapMissing) return false;
    for (auto& w : BlockData::Pool()) {
        BlockController* b = w.get();
        // Objects without isBlock, disabled controllers and inactive objects do not stand in the
        // way of a clear.
        if (b && b->isBlock && b->enabled() && b->gameObject()->activeInHierarchy()) return false;
    }
    return true;
}

bool GameScene::isEmptyMap() {
    // Line stages never count as empty, so IDLE does not skip their turn.
    if (m_type != ContentsType::Normal && m_type != ContentsType::Bonus) return false;
    // -1 marks the mask as not yet looked up; it is resolved once and kept.
    if (m_layermask == -1) m_layermask = engine::LayerMask::GetMask({"Block", "Trigger_Block"});
    auto hits = engine::Physics2D::OverlapBoxAll(Map::FieldBoxCentre, Map::FieldBoxSize, 0.f, m_layermask);
    // A collider in the box counts only if a BlockController sits on its object or below it.
    for (engine::Collider2D* c : hits)
        if (c && c->gameObject()->GetComponentInChildren<BlockController>()) return false;
    return true;
}

int GameScene::getDownStep() {
    if (m_type == ContentsType::Line) return 1;
    float lowest = BlockData::GetMinHeight();
    // INT_MAX stands for no height found. A float of that size does not fit an int, so it is
    // caught before the cast.
    int m = lowest >= 2147483647.f ? INT_MAX : static_cast<int>(lowest);
    // Brings a high field down by several rows at once. A lowest height of 9 gives 4 in a Normal
    // stage; 14 in a Bonus stage gives 14 - 5 - 7 = 2. Anything below 2, negative results
    // included, becomes a single row.
    int step = m == INT_MAX ? 1 : m - 5 - (m_type == ContentsType::Bonus ? 7 : 0);
    return step < 2 ? 1 : step;
}

void GameScene::renewRemainLine() {
    if (m_type == ContentsType::Bonus || m_type == ContentsType::Line) return;
    // Rows above the tenth: a MaxHeight of 14 leaves 4, and 10 or less leaves 0.
    m_remainLine = std::max(0, static_cast<int>(BlockData::MaxHeight) - 10);
    if (InGameScene* screen = uiScreen()) screen->SetRemainLineText(m_remainLine);
}

void GameScene::activeUIBackground(bool on) {
    engine::GameObject* bg = m_UIBackgroundCanvas.get();
    if (!bg) return;
    bg->SetActive(on);
    if (!on) return;
    // The order is taken each time the background is shown, since the highest popup order can
    // differ by then.
    if (UIManager* ui = UIManager::Instance()) ui->SetCanvasOrder(bg, ui->MaxPopupOrder());
}

// ---- building ---------------------------------------------------------------------------------------------

void GameScene::createMap(int stageNumber) {
    // Blocks are created only during INIT; a later call would add a second set to the field.
    if (m_status != GameStatus::INIT) return;
    int repeatBonus = 0;
    int mapNumber = StageData::GetMapNumber(stageNumber, &repeatBonus);
    BallData* balls = ballData.get();
    DataManager* data = DataManager::Instance();

    if (m_type == ContentsType::Normal || m_type == ContentsType::Bonus) {
        if (data && data->GetMap(mapNumber, m_stageData)) {
            StageBuilder::Inputs in;
            in.repeatBonus = repeatBonus;
            UserManager* user = UserManager::Instance();
            // A resumed stage keeps the try count it was first built with, so the plan gets the
            // same input again even if the user's count has changed since.
            if (!m_resuming) m_buildTryCount = user ? user->TryCount() : 0;
            in.tryCount = m_buildTryCount;
            // A lineHp of 0 means the stage has no line table, and the builder gets null.
            in.lineTable = m_stageData.lineHp != 0 ? data->GetLineHp(m_stageData.lineHp) : nullptr;
            in.kindFactor = [data](int idHp, int id) { return data->GetBlockHp(idHp, id); };
            std::vector<BlockPlacement> plan = StageBuilder::Plan(m_stageData, m_type, in);
            std::vector<KeyBController*> keys;
            for (const BlockPlacement& p : plan) {
                engine::GameObject* go = BlockData::Create(p.x, p.y, p.id);
                if (!go) continue;
                if (m_type == ContentsType::Normal) {
                    // In a Normal stage one placed object can hold several blocks, and each gets
                    // the hit points and the planned position. In the Bonus branch below only the
                    // first block found is set, and its position is left alone.
                    for (BlockController* b : go->GetComponentsInChildren<BlockController>(true)) {
                        b->initHp(p.hp);
                        b->OnHpChanged(p.hp);
                        b->setPosition({p.x, p.y});
                    }
                } else if (auto* b = go->GetComponentInChildren<BlockController>(true)) {
                    b->initHp(p.hp);
                    b->OnHpChanged(p.hp);
                }
                if (IsKeyKind(p.id))
                    if (auto* key = go->GetComponent<KeyBController>()) keys.push_back(key);
            }
            // Each lock goes to the first key of its number (keys pair with locks only in
            // Normal stages).
            if (m_type == ContentsType::Normal)
                for (auto& w : BlockData::Pool()) {
                    BlockController* lock = w.get();
                    // Done in a second pass over the pool, because a lock may be created before
                    // its key.
                    if (!lock || !IsLockKind(lock->id)) continue;
                    for (KeyBController* key : keys)
                        if (key->id == lock->id - 1) {
                            key->Add(lock);
                            break;
                        }
                }
            engine::Log::Info("GameScene - stage {0}: map {1}, {2} blocks", stageNumber, mapNumber,
                              plan.size());
        } else {
            // Read by IDLE, RESULT and isClear, which together turn this into a notice instead of
            // a win or a loss.
            m_isMapMissing = true;
        }
        if (balls) balls->baseCount = m_stageData.ball;
    } else if (m_type == ContentsType::Line) {
        AddressableManager* am = AddressableManager::Instance();
        std::string key = engine::Format("MapToolSave/{0}_A", mapNumber);
        if (am && am->Instantiate(key, nullptr)) {
            // The blocks of a Line stage come ready made with the instantiated map rather than
            // from a plan, so the pool is restored before it is walked.
            BlockData::Restore(false);
            for (auto& w : BlockData::Pool())
                if (BlockController* b = w.get(); b && b->hp() == 0) b->initHp(100);
        } else {
            m_isMapMissing = true;
        }
        if (balls) balls->baseCount = 50;
    }
    if (balls) balls->Use(BallData::GetPosition(BallData::CurrentPackage().pixel));
}

// ---- the volley ------------------------------------------------------------------------------------------

void GameScene::launchBall(engine::Vector3 direction) {
    if (m_status != GameStatus::AIM) return;
    BallData* balls = ballData.get();
    if (!balls) return;
    // Tested before the count is raised, so the total power is recorded for the first volley
    // alone.
    if (fb_shootingCount == 0) fb_firstball = balls->totalPower;
    ++fb_shootingCount;
    balls->Launch(direction);
    balls->CheckStatus();
    // Entering LAUNCH clears the start point, so it must follow the Launch call.
    setStatus(GameStatus::LAUNCH);
}

void GameScene::setBallPoint(Vector2 point) {
    BallData* balls = ballData.get();
    if (!balls) return;
    // The origin means unset, as in IDLE. Later balls of the same volley stop here and cannot move
    // the next start point.
    if (balls->setupPoint().sqrMagnitude() >= 9.9999994e-11f) return;  // an earlier ball fixed it
    setStatus(GameStatus::CLEAN);
    const BallPackage& pack = BallData::CurrentPackage();
    // Keeps the start point half the package radius away from either wall: with a left limit of -4
    // and a radius of 0.4, x is at least -3.8. The height comes from the ball type, not from where
    // the ball landed.
    float x = std::clamp(point.x, Map::MinPoint.x + pack.radius * 0.5f, Map::MaxPoint.x - pack.radius * 0.5f);
    float y = BallData::GetPosition(pack.pixel).y;
    balls->setSetupPoint({x, y});
}

void GameScene::DownBall() {
    // Recalling makes sense only while balls are out. A press or a delayed call in any other
    // status is ignored.
    if (m_status != GameStatus::LAUNCH && m_status != GameStatus::CLEAN) return;
    BallData* balls = ballData.get();
    if (!balls) return;
    Vector2 d = BallData::GetPosition(BallData::CurrentPackage().pixel);
    float targetX = d.x;
    // The balls go to the landing point if one is fixed, otherwise to where this turn was launched
    // from, otherwise to the default place. The second choice is also stored as the start point,
    // so the next IDLE uses it; the third needs no storing, since IDLE falls back to the same
    // place.
    if (balls->setupPoint().sqrMagnitude() >= 9.9999994e-11f) {
        targetX = balls->setupPoint().x;
    } else if (m_newBackup && m_newBackup->lunchPosition.sqrMagnitude() >= 9.9999994e-11f) {
        balls->setSetupPoint({m_newBackup->lunchPosition.x, d.y});
        targetX = m_newBackup->lunchPosition.x;
    }
    balls->Recall({targetX, d.y});
    setStatus(GameStatus::CLEAN);
    balls->StopLaunch();
}

engine::Routine GameScene::downBallRoutine() {
    co_await engine::WaitForSeconds(1.f);
    // If the volley ended during the second, the status test in DownBall turns this into nothing.
    DownBall();
}

// ---- scoring
// ------------------------------------------------------------------------------------------------

void GameScene::addBreakScore(BlockController* block) {
    if (!block) return;
    int id = block->GetInstanceID();
    // A block reported twice scores once. The id is recorded even during INIT, so a block that
    // goes away while the stage is being set up scores neither then nor later.
    if (std::find(m_bInstantIDList.begin(), m_bInstantIDList.end(), id) != m_bInstantIDList.end()) return;
    m_bInstantIDList.push_back(id);
    if (m_status == GameStatus::INIT) return;
    ++m_breakBlockCount;
    ++totalBreakCount;
    Vector2 p = block->transform()->position();
    showScoreText(p.x, p.y, 10);
    if (InGameScene* screen = uiScreen()) screen->setComboText(m_breakBlockCount);
    checkCompliment(m_breakBlockCount);
    // Once every block is broken there is nothing left to hit, so the balls are called back after
    // a second. The flag lets this happen once.
    if (BlockData::TotalCount == totalBreakCount && !m_recallStarted) {
        m_recallStarted = true;
        m_downBallRoutine = StartCoroutine(downBallRoutine());
    }
}

void GameScene::checkCompliment(int n) {
    if (complimentArray.empty()) complimentArray = StageData::Compliments().array;
    const auto& rows = complimentArray;
    if (!rows.empty()) {
        // Rows must be sorted by rising number, because the loop stops at the first one above n.
        // Row 0 is left out: index 0 is what the event below uses for a full clear.
        for (size_t i = 1; i < rows.size(); ++i) {
            if (n < rows[i].number) break;
            if (n == rows[i].number) {
                m_complimentScore += rows[i].score;
                OnCompliment.Invoke(static_cast<int>(i), rows[i].score);
            }
        }
        const Compliment& last = rows.back();
        int d = n - last.number;
        // Past the last row its score is granted again every 6 blocks. With a last number of 30
        // that is at 36, 42 and so on. The test for more than 5 keeps out 30 itself and the
        // negative multiples before it.
        if (d > 5 && d % 6 == 0) {
            m_complimentScore += last.score;
            OnCompliment.Invoke(static_cast<int>(rows.size() - 1), last.score);
        }
    }
    // m_breakBlockCount starts over each turn, so this fires only when all blocks fall within a
    // single turn.
    if (m_breakBlockCount == BlockData::TotalCount) OnCompliment.Invoke(0, 0);
}

int GameScene::getTargetPoint() {
    switch (m_type) {
        case ContentsType::Normal: {
            // A score of 450 against a target of 800 is 56.25 and gives 56. Rounding lets 99.6
            // reach 100, and scores beyond the target are held at 100.
            float f = static_cast<float>(m_score) / static_cast<float>(std::max(m_targetScore, 1)) * 100.f;
            return std::clamp(static_cast<int>(std::nearbyint(f)), 0, 100);
        }
        case ContentsType::Bonus:
        case ContentsType::Line:
            return 100;
        default:
            return 0;
    }
}

int GameScene::getStar() {
    if (m_type != ContentsType::Normal) return 3;
    int p = getTargetPoint();
    // Full points give three stars, 58 to 99 two, and anything lower still gives one. Other
    // contents types have no target to miss and get three.
    if (p == 100) return 3;
    if (p < 58) return 1;
    return 2;
}

void GameScene::showScoreText(float x, float y, int number) {
    if (!StageData::IsDrawScore()) return;
    if (!m_scoreTextParent) {
        engine::GameObject* parent = engine::GameObject::Create("ScoreTexts");
        parent->transform()->SetPosition({0, 0, 0});
        m_scoreTextParent = parent;
    }
    ScoreText* text = nullptr;
    // An inactive text is free for reuse. The pool grows only when all are showing, so its size
    // follows the most texts seen at once.
    for (auto& w : m_scoreTextPool)
        if (ScoreText* t = w.get(); t && !t->gameObject()->activeSelf()) {
            text = t;
            break;
        }
    if (!text) {
        engine::GameObject* go = engine::GameObject::Create("Text", m_scoreTextParent->transform(), false);
        text = go->AddComponent<ScoreText>();
        text->sortingLayerName = "Effect";
        m_scoreTextPool.emplace_back(text);
    }
    text->transform()->SetPosition({x, y, -0.1f});
    text->Show(number);
}

// ---- danger warning
// ---------------------------------------------------------------------------------------------

void GameScene::warningCheck() {
    int mask = engine::LayerMask::GetMask({"Block", "Trigger_Block"});
    engine::RaycastHit2D hit;
    if (m_type == ContentsType::Normal || m_type == ContentsType::Bonus) {
        // Looks along the row just above the dead line, row 1 for Normal and row 3 for Bonus,
        // since a block there is one step from it.
        float y = BlockData::GetPosition(0, DEAD_LINE + 1).y;
        hit = engine::Physics2D::Raycast({0.f, y}, {1.f, 0.f}, 20.f, mask);
    } else if (m_type == ContentsType::Line) {
        float y = BlockData::GetPosition(0, 1).y;
        // A box instead of a thin ray also catches blocks that do not sit exactly on the row's
        // centre line.
        hit = engine::Physics2D::BoxCast({Map::MinPoint.x, y}, {0.78f, 0.78f}, 0.f, {1.f, 0.f}, 7.7999997f,
                                         mask);
    } else {
        activeWarning(false);
        return;
    }
    // Only the first collider hit is judged, and the controller must be on that same object.
    activeWarning(hit.collider && hit.collider->GetComponent<BlockController>());
}

void GameScene::activeWarning(bool on) {
    if (on) {
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play("Warning", false, 1.f, false, 0.5f, false);
        if (engine::GameObject* w = warningObject.get()) w->SetActive(true);
        // A warning raised again starts a fresh three seconds; the old timer would otherwise end
        // it early.
        StopCoroutine(m_warningRoutine);
        m_warningRoutine = StartCoroutine(warningTimer());
        return;
    }
    if (engine::GameObject* w = warningObject.get()) w->SetActive(false);
    if (AudioManager* audio = AudioManager::Instance()) audio->Stop("Warning");
    StopCoroutine(m_warningRoutine);
}

engine::Routine GameScene::warningTimer() {
    co_await engine::WaitForSeconds(3.f);
    // The handle is dropped first because activeWarning(false) stops m_warningRoutine, which would
    // be this running coroutine.
    m_warningRoutine = {};
    activeWarning(false);
}

// ---- continue
// -------------------------------------------------------------------------------------------------------

void GameScene::continuePlay() {
    StartCoroutine(continueRoutine());
}

void GameScene::downBreakMap(int count) {
    for (int row = 0; row < count; ++row) Laser::Use(m_type, row, true);
    if (AudioManager* audio = AudioManager::Instance())
        audio->Play("Block_Break", true, 0.1f, false, 0.5f, false);
}

engine::Routine GameScene::continueRoutine() {
    UIBlind::Show(0.f);
    // Lowered first, or the next waitBranch would end in RESULT again.
    isFail = false;
    ++m_continueCount;
    // Each continue clears more of the lowest rows: one, then two, then three from the third
    // continue on.
    downBreakMap(std::clamp(m_continueCount, 1, 3));
    co_await engine::WaitForSeconds(1.f);
    // No undo across a continue: the snapshots hold the field before the rows were cleared, and
    // the next IDLE snapshot would otherwise move the failed turn's start back into m_oldBackup.
    m_oldBackup.reset();
    m_newBackup.reset();
    UIBlind::Hide();
    OnContinued.Invoke();
    // No earlier status routine may go on and set a status of its own after play has returned to
    // IDLE.
    StopCoroutine(m_statusRoutine);
    setStatus(GameStatus::IDLE);
}

// ---- pause and focus
// ------------------------------------------------------------------------------------------------

void GameScene::pausePlay(bool /*isPauseOpen*/) {
    if (m_status == GameStatus::IDLE || m_status == GameStatus::INIT || m_status == GameStatus::RESULT)
        return;
    if (m_isPause) return;
    // An open popup already holds the player, so the pause panel is not put over it.
    if (UIManager* ui = UIManager::Instance(); ui && ui->IsAlreadyPopup()) return;
    if (engine::GameObject* panel = m_pausePanel.get()) panel->SetActive(true);
    if (engine::Animator* anim = resumeAnim.get()) anim->SetTrigger("Idle");
    m_isPause = true;
    engine::Time::SetTimeScale(0.f);
    // A half finished aim is dropped. m_isPause must already be set, because entering IDLE asks
    // for normal speed, which is then only remembered and does not end the pause.
    if (m_status == GameStatus::AIM) setStatus(GameStatus::IDLE);
}

void GameScene::resumePlay() {
    if (!m_isPause) return;
    m_isPause = false;
    if (engine::GameObject* panel = m_pausePanel.get()) panel->SetActive(false);
    // Returns to the speed in force before the pause, for instance 2 during a long volley, or to
    // the one requested meanwhile.
    engine::Time::SetTimeScale(m_timeScale);
}

void GameScene::resumeBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    resumePlay();
}

void GameScene::OnApplicationFocus(bool hasFocus) {
    // Pauses on return, and only after a real loss of focus; repeated reports of the same state do
    // nothing.
    if (hasFocus && !appFocus) StartCoroutine(focusPauseRoutine());
    appFocus = hasFocus;
}

engine::Routine GameScene::focusPauseRoutine() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // pausePlay makes its own checks, so a status or popup that appeared in these two frames is
    // respected.
    pausePlay(true);
}

// ---- tutorial pointer
// --------------------------------------------------------------------------------------------------

void GameScene::renewPointer(bool on) {
    engine::GameObject* pointer = pointerObject.get();
    if (!pointer) return;
    if (!on) {
        pointer->SetActive(false);
        pointerObject.reset();
        return;
    }
    if (!m_pointerTableLoaded) {
        // Stages without a table file are asked again at the next turn.
        std::string file = engine::Format("{0}{1}.asset", PATH_POINTER_TABLE(), m_stageNumber);
        std::error_code ec;
        // The error_code form reports a failed lookup as false instead of throwing.
        if (std::filesystem::exists(file, ec)) {
            // Set before loading, so an asset that exists but cannot be loaded is not tried again
            // each turn.
            m_pointerTableLoaded = true;
            AddressableManager* am = AddressableManager::Instance();
            std::string key = engine::Format("{0}{1}.asset", ADDRESSBLE_KEY_POINTER_TABLE, m_stageNumber);
            if (auto asset = am ? am->GetObject<engine::JsonAsset>(key) : nullptr)
                m_pointerTable = readPointerTable(asset->data, key);
        }
    }
    if (m_pointerTable.list.empty()) return;
    // The first entry for the current turn wins; later ones with the same number are ignored.
    // Turns without an entry hide the pointer.
    for (const StagePointer& p : m_pointerTable.list)
        if (p.turn == m_turn) {
            pointer->transform()->SetPosition(
                {p.position.x, p.position.y, pointer->transform()->position().z});
            pointer->SetActive(true);
            return;
        }
    pointer->SetActive(false);
}
