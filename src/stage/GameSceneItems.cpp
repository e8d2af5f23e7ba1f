// GameScene: the turn snapshots (undo and the stage resume) and the play items.

#include <algorithm>
#include <set>
#include <unordered_map>

#include "app/AnalyticsUtility.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "profile/Preferences.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/aim/Guide.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/blocks/BlockController.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/field/BlockData.h"
#include "stage/items/Laser.h"
#include "stage/items/RocketData.h"
#include "stage/screen/InGameScene.h"
#include "ui/AudioManager.h"
#include "ui/UIBlind.h"

using engine::Vector2;

namespace {
constexpr float kSameSquared = 9.9999994e-11f;

/// The waits of the item routine, in seconds of scaled time.
constexpr float kItemWait = 0.1f;
// This wait and the Undo one run after the item has taken effect, and put off only the danger
// warning's new check.
constexpr float kBallItemWait = 1.f;
constexpr float kUndoItemWait = 1.2f;
constexpr float kCleanSettle = 0.5f;
constexpr float kRocketPoll = 0.35f;
/// Lines the Clean item tries from the bottom: rows 0..11 of the normal grid, 0..22 of the fine.
constexpr int kCleanLastLine = 11;
constexpr int kCleanLastFineLine = 22;
/// The Rocket item: up to this many targets, on this line or lower (fine grid in Bonus stages).
constexpr int kRocketTargets = 3;
constexpr int kRocketLastLine = 9;
constexpr int kRocketLastFineLine = 18;
constexpr float kRocketFlightWait = 1.f;
/// The box over the whole field that finds the rockets' candidates.
constexpr engine::Vector2 kFieldBoxCentre{3.2f, 3.05f};
// Centre and size together span x from -0.4 to 6.8 and y from -0.75 to 6.85.
constexpr engine::Vector2 kFieldBoxSize{7.2f, 7.6f};

// Falls back to the current package's start position when there is no ball data or the set-up
// point is still practically at the origin, so a snapshot or a rocket does not start from (0, 0).
Vector2 launchPointOf(const BallData* balls) {
    Vector2 p = balls ? balls->setupPoint() : Vector2{};
    if (p.sqrMagnitude() < kSameSquared) p = BallData::GetPosition(BallData::CurrentPackage().pixel);
    return p;
}
}  // namespace

// ---- snapshots ----------------------------------------------------------------------------------

void GameScene::updateBackupData() {
    // Playing on from turn 5 to 6 moves snapshot 5 into m_oldBackup. Undoing from 5 to 4 fails the
    // inner test, as 5 is not below 4. An item used within the turn leaves both tests false, so
    // only m_newBackup is replaced and the undo target stays.
    if (m_newBackup && m_newBackup->turn != m_turn) {
        // Only a turn reached by play moves the snapshot back. After an undo the snapshot holds
        // a later turn than the one now played: it is dropped, so no second undo steps forward.
        if (m_newBackup->turn < m_turn) m_oldBackup = std::move(*m_newBackup);
    }
    Backup snap;
    BallData* balls = ballData.get();
    snap.lunchPosition = launchPointOf(balls);
    if (balls) {
        snap.addBallCount = balls->addCount;
        snap.multipBallCoint = balls->multipCount;
        snap.useBallItem = balls->useItem();
    }
    snap.turn = m_turn;
    snap.score = m_score;
    for (auto& w : BlockData::Pool()) {
        BlockController* b = w.get();
        // A block left out here counts as not in play: restoreSnapshot switches off active blocks
        // that the list does not hold.
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        Backup::Block rec;
        rec.block = b->gameObject();
        b->saveBackup(rec);
        snap.blockList.push_back(std::move(rec));
    }
    // Must be stored before writeResume, which builds the disk record from m_newBackup and not
    // from the live field.
    m_newBackup = std::move(snap);
    writeResume();
}

// Puts the field back to a snapshot: the previous turn's when isItem is set, otherwise the start
// of the current turn. Returns false, with nothing touched, when the snapshot needed does not
// exist.
bool GameScene::backup(bool isItem) {
    if (!m_newBackup || (isItem && !m_oldBackup)) return false;
    UIBlind::Show(0.f);
    if (RocketData* rockets = RocketData::Instance()) rockets->Clear();
    // A copy, so the restore does not depend on the members while the turn and score events run
    // their listeners.
    const Backup snapshot = isItem ? *m_oldBackup : *m_newBackup;
    restoreSnapshot(snapshot, false);
    // The undo is used up. Another needs a further turn reached by play, when updateBackupData
    // fills m_oldBackup again.
    if (isItem) m_oldBackup.reset();
    return true;
}

// Shared by backup and applyResume. Blocks come first, then balls, then turn and score, so
// listeners of the two events find the field already restored. It leaves both stored snapshots and
// the stage status to its callers.
void GameScene::restoreSnapshot(const Backup& snapshot, bool fromDisk) {
    // Blocks the snapshot does not hold were not in play then (a resumed stage's broken ones).
    std::set<const engine::GameObject*> held;
    for (const Backup::Block& rec : snapshot.blockList)
        if (engine::GameObject* go = rec.block.get()) held.insert(go);
    for (auto& w : BlockData::Pool()) {
        BlockController* b = w.get();
        // Blocks already off need no work, and held ones are dealt with in the next loop.
        if (!b || !b->gameObject()->activeSelf() || held.count(b->gameObject())) continue;
        b->initHp(0);
        b->offBlock(false);
        b->gameObject()->SetActive(false);
    }
    // Line stages are the one type restored without the blocks' buffs.
    const bool withBuffs = m_type != ContentsType::Line;
    for (const Backup::Block& rec : snapshot.blockList) {
        engine::GameObject* go = rec.block.get();
        BlockController* b = go ? go->GetComponent<BlockController>() : nullptr;
        if (!b) continue;
        // A block broken since the snapshot is revived and switched on first; restoreBackup then
        // writes the saved state over it, as it does for blocks that were still standing.
        if (!go->activeSelf()) {
            b->resurrection();
            go->SetActive(true);
        }
        b->restoreBackup(rec, withBuffs);
    }

    // The status routine belongs to the turn being given up. Left running, it could carry on with
    // that turn's steps over the restored field.
    StopCoroutine(m_statusRoutine);
    m_statusRoutine = {};
    // Only x is taken from the snapshot. The height is always the current package's start line,
    // and each ball keeps its own z.
    const float lineY = BallData::GetPosition(BallData::CurrentPackage().pixel).y;
    if (BallData* balls = ballData.get()) {
        balls->StopAll();
        for (auto& w : balls->pool)
            if (BallController* ball = w.get()) {
                ball->reset();
                float z = ball->transform()->position().z;
                ball->transform()->SetPosition({snapshot.lunchPosition.x, lineY, z});
            }
        balls->setSetupPoint({snapshot.lunchPosition.x, lineY});
        balls->multipCount = snapshot.multipBallCoint;
        balls->addCount = snapshot.addBallCount;
        balls->setUseItem(snapshot.useBallItem);
    }

    // A restored turn never moves the field: the blocks already stand where the snapshot says.
    const int previous = m_turn;
    m_turn = snapshot.turn;
    // The second argument tells listeners that the turn was restored. Undoing from 6 to 5 sets it
    // because 6 >= 5, and replaying turn 5 because 5 >= 5. A resume climbs from a low turn to the
    // saved one, so the comparison would fail there and fromDisk has to set it.
    OnChangeTurn.Invoke(m_turn, fromDisk || previous >= m_turn);
    m_score = snapshot.score;
    OnChangeScore.Invoke(m_score);
    // The block the guide was holding may have been switched off or changed by the restore.
    if (Guide* g = guide.get()) g->setBlock(nullptr);
}

// ---- items --------------------------------------------------------------------------------------

void GameScene::useItem(Item::Type type, bool isIdle, bool freePass) {
    // The gate for every item: checks that it may be used and can be paid for, then starts
    // useItemRoutine. Nothing is charged here, because an item may still turn out to have no
    // effect. One item runs at a time, and a paused game refuses them all.
    if (!Item::IsItem(static_cast<int>(type)) || m_itemRunning || m_isPause) return;
    const bool idle = m_status == GameStatus::IDLE;
    // Items need the IDLE status, with one exception: an undo with isIdle false may cut a volley
    // short during LAUNCH or CLEAN, going back to the start of the same turn.
    const bool midTurnUndo = type == Item::Type::Undo && !isIdle &&
                             (m_status == GameStatus::LAUNCH || m_status == GameStatus::CLEAN);
    if (!idle && !midTurnUndo) return;
    if (!freePass) {
        UserManager* user = UserManager::Instance();
        if (!user) return;
        if (user->GetItem(static_cast<int>(type)) <= 0 && !user->IsConsumableRuby(Item::GetCost(type)))
            return;
    }
    // Counts accepted requests, including free ones and those that later have no effect.
    const int uses = Preferences::GetInt(Preferences::STAT_ITEM_COUNT) + 1;
    Preferences::SetInt(Preferences::STAT_ITEM_COUNT, uses);
    if (uses == 20) AnalyticsUtility::SendEventOnce("ItemUse20_First", Preferences::QRV_ITEM20);
    if (uses == 30) AnalyticsUtility::SendEventOnce("ItemUse30_First", Preferences::QRV_ITEM30);
    // Raised before the routine starts: a routine that ran straight through would clear the flag
    // at once, and raising it afterwards would block items for good.
    m_itemRunning = true;
    StartCoroutine(useItemRoutine(type, isIdle, freePass));
}

void GameScene::payItem(Item::Type type, bool freePass) {
    if (freePass) return;
    UserManager* user = UserManager::Instance();
    if (!user) return;
    // Owned items are spent before rubies, in the same order as the check in useItem.
    if (user->GetItem(static_cast<int>(type)) > 0)
        user->UseItem(static_cast<int>(type));
    else
        user->ModifyRuby(-Item::GetCost(type), Item::GetPlace(type));
}

// Refused while the ball item is already active. That flag is part of the snapshot, so an undo to
// a turn before its use makes the item available again.
bool GameScene::useBallItem(bool freePass) {
    BallData* balls = ballData.get();
    if (!balls || balls->useItem()) return false;
    balls->setUseItem(true);
    payItem(Item::Type::Ball, freePass);
    if (AudioManager* audio = AudioManager::Instance()) audio->Play("Item_Add_Ball");
    // Retakes this turn's snapshot, so that replaying the turn keeps the extra balls already paid
    // for.
    updateBackupData();
    return true;
}

// Sweeps the lowest row that holds something to hit. The result comes back through used, a
// variable of the awaiting routine, which stays false and uncharged when no row was hit.
engine::Routine GameScene::useCleanItem(bool freePass, bool& used) {
    activeWarning(false);
    const int last =
        m_type == ContentsType::Bonus || m_type == ContentsType::Line ? kCleanLastFineLine : kCleanLastLine;
    bool hit = false;
    // Stops at the first row the laser reports as hit: with rows 0 and 1 empty and row 2 filled,
    // it makes three calls and sweeps row 2.
    for (int line = 0; line <= last && !hit; ++line) hit = Laser::Use(m_type, line, false);
    if (!hit) co_return;
    if (AudioManager* audio = AudioManager::Instance()) audio->Play("Block_Break", false, 0.f, false, 0.5f);
    payItem(Item::Type::Clean, freePass);
    co_await engine::WaitForSeconds(kCleanSettle);
    // A swept rocket block may have fired.
    while (!RocketData::IsUnused) co_await engine::WaitForSeconds(kRocketPoll);
    // Taken only once the rockets have finished, so the snapshot does not hold blocks they are
    // about to destroy.
    updateBackupData();
    used = true;
}

std::vector<BlockController*> GameScene::rocketCandidates() {
    // The value -1 marks a mask not yet looked up; later calls reuse the stored one.
    if (m_layermask == -1) m_layermask = engine::LayerMask::GetMask({"Block", "Trigger_Block"});
    const int last = m_type == ContentsType::Bonus ? kRocketLastFineLine : kRocketLastLine;
    std::vector<BlockController*> found;
    for (engine::Collider2D* c :
         engine::Physics2D::OverlapBoxAll(kFieldBoxCentre, kFieldBoxSize, 0.f, m_layermask)) {
        BlockController* b = c ? c->gameObject()->GetComponent<BlockController>() : nullptr;
        // The box covers the whole field, so the height limit is applied here: in a normal stage a
        // block at y 9 stays and one at y 10 is dropped.
        if (!b || !b->isBlock || b->position().y > last) continue;
        // A block with several colliders is reported once for each, and without this check could
        // be drawn as a target more than once.
        if (std::find(found.begin(), found.end(), b) == found.end()) found.push_back(b);
    }
    return found;
}

engine::Routine GameScene::useRocketItem(bool freePass) {
    activeWarning(false);
    std::vector<BlockController*> candidates = rocketCandidates();
    const engine::Vector2 from = launchPointOf(ballData.get());
    RocketData* rockets = RocketData::Instance();
    for (int i : BlockData::GetRandoms(0, static_cast<int>(candidates.size()) - 1, kRocketTargets))
        if (rockets) rockets->Use({from.x, from.y, 0.f}, candidates[static_cast<size_t>(i)]);
    if (AudioManager* audio = AudioManager::Instance()) audio->Play("Item_Rocket");
    // Charged whether or not the rockets found targets.
    payItem(Item::Type::Rocket, freePass);
    // The rockets get a full second before the first poll of IsUnused.
    co_await engine::WaitForSeconds(kRocketFlightWait);
    while (!RocketData::IsUnused) co_await engine::WaitForSeconds(kRocketPoll);
    updateBackupData();
}

bool GameScene::useUndoItem(bool isIdle) {
    Vector2 centre{};
    if (engine::Camera* cam = engine::Camera::main()) centre = cam->transform()->position();
    GameParticleManager::ShowParticle(GameParticleManager::Type::ITEM, centre.x, centre.y, "5", 0);
    if (AudioManager* audio = AudioManager::Instance()) audio->Play("Item_Undo");
    // With isIdle back to the start of the previous turn, else to the start of this one.
    if (!backup(isIdle)) return false;
    if (InGameScene* screen = uiScreen()) {
        // The target point is a percentage: 45 becomes 0.45.
        screen->SetProgress(static_cast<float>(getTargetPoint()) * 0.01f);
        // The previous turn's snapshot has just been spent, so the button goes off. An undo within
        // the turn does not spend it and leaves the button alone.
        if (isIdle) screen->ItemButtonSetting(Item::Type::Undo, false);
    }
    activeWarning(false);
    return true;
}

// Runs one item from blind to finish: applies it, counts it, then enters IDLE again so the turn is
// set up afresh. Each branch reports through used whether the item took effect.
engine::Routine GameScene::useItemRoutine(Item::Type type, bool isIdle, bool freePass) {
    UIBlind::Show(0.f);
    bool used = false;
    float wait = kItemWait;
    switch (type) {
        case Item::Type::Ball:
            used = useBallItem(freePass);
            wait = kBallItemWait;
            if (used) ++fb_itemAddCount;
            break;
        case Item::Type::Clean:
            co_await useCleanItem(freePass, used);
            if (used) ++fb_itemLineCount;
            break;
        case Item::Type::Rocket:
            co_await useRocketItem(freePass);
            used = true;
            ++fb_itemRocketCount;
            break;
        case Item::Type::Undo:
            used = useUndoItem(isIdle);
            if (used) {
                payItem(Item::Type::Undo, freePass);
                wait = kUndoItemWait;
                // The item counters are not part of a snapshot, so going back a turn does not
                // lower them.
                ++fb_itemBackCount;
            }
            break;
        case Item::Type::NUM:
            break;
    }
    m_itemRunning = false;
    // Stays set once any item has worked, and is set before IDLE is entered: the snapshot taken
    // there calls writeResume, which skips an untouched first turn unless this flag is up.
    m_itemUsed |= used;
    // Nothing changed, so the status is not entered again and the blind has to be lifted here.
    if (!used) {
        UIBlind::Hide();
        co_return;
    }
    // The IDLE entry recounts and gathers the balls, takes the snapshot and lifts the blind.
    if (m_status == GameStatus::IDLE)
        changeStatus();
    else
        setStatus(GameStatus::IDLE);
    co_await engine::WaitForSeconds(wait);
    warningCheck();
}

// ---- the stage resume ---------------------------------------------------------------------------

std::string GameScene::resumeFile() const {
    UserManager* user = UserManager::Instance();
    return StageResume::File(user ? user->UserID() : std::string()).string();
}

// Only answers the question and changes nothing. A missing or unreadable record gives 0, meaning
// no stage; chooseResumeStage is what discards a bad one.
int GameScene::StageToResume() {
    UserManager* user = UserManager::Instance();
    StageResume::Loaded loaded = StageResume::Read(StageResume::File(user ? user->UserID() : std::string()));
    if (loaded.status != StageResume::Status::Ok) return 0;
    // Never a stage the profile has not unlocked (a record replaced from the cloud, for one).
    if (user && loaded.snapshot.stage > user->Stage()) return 0;
    return loaded.snapshot.stage;
}

void GameScene::writeResume() {
    if (m_status == GameStatus::RESULT || !m_newBackup) return;
    // A stage not yet played (its first turn, no item used) is not worth going back to: the
    // next start opens the player's current stage instead.
    if (m_turn <= 1 && !m_itemUsed && !m_resuming) return;
    StageResume::Snapshot s;
    s.stage = m_stageNumber;
    s.tryCount = m_buildTryCount;
    s.continueCount = m_continueCount;
    s.totalBreakCount = totalBreakCount;
    // Object pointers and instance IDs mean nothing in the next run, so blocks are saved by their
    // place in the pool, and both maps lead back to that place.
    std::unordered_map<const engine::GameObject*, int> place;
    std::unordered_map<int, int> placeOfInstance;
    const auto& pool = BlockData::Pool();
    s.blockCount = static_cast<int>(pool.size());
    for (size_t i = 0; i < pool.size(); ++i)
        if (BlockController* b = pool[i].get()) {
            place[b->gameObject()] = static_cast<int>(i);
            placeOfInstance[b->GetInstanceID()] = static_cast<int>(i);
        }
    for (int id : m_bInstantIDList)
        if (auto it = placeOfInstance.find(id); it != placeOfInstance.end()) s.scored.push_back(it->second);
    // Turns a snapshot into its disk form: the live block list is emptied and each block written
    // with its pool index, plus the id and origin that applyResume uses to check it is still the
    // same block.
    auto onDisk = [&](const Backup& snapshot) {
        StageResume::Turn t;
        t.turn = snapshot;
        t.turn.blockList.clear();
        for (const Backup::Block& rec : snapshot.blockList) {
            auto it = place.find(rec.block.get());
            if (it == place.end()) continue;
            BlockController* b = pool[static_cast<size_t>(it->second)].get();
            StageResume::Block out;
            out.index = it->second;
            out.id = b->id;
            out.origin = b->initializationPoint;
            out.state = rec;
            out.state.block.reset();
            t.blocks.push_back(std::move(out));
        }
        return t;
    };
    s.current = onDisk(*m_newBackup);
    if (m_oldBackup) s.previous = onDisk(*m_oldBackup);
    s.counters =
        StageResume::Counters{fb_itemAddCount, fb_itemBackCount, fb_itemLineCount, fb_itemRocketCount,
                              fb_firstball,    fb_shootingCount, fb_startPlaytime};
    StageResume::Write(resumeFile(), s);
}

void GameScene::removeResume() {
    StageResume::Remove(resumeFile());
}

// First half of a resume: reads the record and settles which stage opens. The snapshot waits in
// m_resume until applyResume can match it with the built blocks.
void GameScene::chooseResumeStage() {
    const std::string file = resumeFile();
    StageResume::Loaded loaded = StageResume::Read(file);
    if (loaded.status == StageResume::Status::Missing) return;
    if (loaded.status == StageResume::Status::Bad) {
        StageResume::Discard(file, loaded.problem);
        return;
    }
    // Starting the game opens the stage that was left; opening another stage abandons it.
    if (CurrencyStage == -1) CurrencyStage = loaded.snapshot.stage;
    // If stage 12 was left and stage 7 is opened, the record of stage 12 is deleted.
    if (CurrencyStage != loaded.snapshot.stage) {
        removeResume();
        return;
    }
    // Also lets writeResume save on the first turn with no item used.
    m_resuming = true;
    m_buildTryCount = loaded.snapshot.tryCount;
    m_resume = std::move(loaded.snapshot);
}

// Second half of a resume, which needs the block pool already built. Both saved turns are checked
// in full before the field is touched, so a record is restored whole or discarded.
void GameScene::applyResume() {
    if (!m_resume) return;
    StageResume::Snapshot s = std::move(*m_resume);
    m_resume.reset();
    const auto& pool = BlockData::Pool();
    std::string problem;
    if (static_cast<int>(pool.size()) != s.blockCount)
        problem = "the map now builds " + std::to_string(pool.size()) + " blocks, not " +
                  std::to_string(s.blockCount);
    // The blocks a turn on disk names, checked against the ones the map built.
    auto inPlay = [&](const StageResume::Turn& t) {
        Backup snapshot = t.turn;
        for (const StageResume::Block& rec : t.blocks) {
            // After a count mismatch the saved indices may lie outside the pool, so the loop ends
            // before the first lookup.
            if (!problem.empty()) break;
            BlockController* b = pool[static_cast<size_t>(rec.index)].get();
            if (!b || b->id != rec.id || !(b->initializationPoint == rec.origin)) {
                problem = "block " + std::to_string(rec.index) + " is not the one the map builds";
                break;
            }
            Backup::Block state = rec.state;
            state.block = b->gameObject();
            snapshot.blockList.push_back(std::move(state));
        }
        return snapshot;
    };
    Backup current = inPlay(s.current);
    std::optional<Backup> previous;
    if (s.previous) previous = inPlay(*s.previous);
    // A mismatch in either turn, even just the undo one, rejects the whole record and leaves the
    // stage as the map built it.
    if (!problem.empty()) {
        m_resuming = false;
        StageResume::Discard(resumeFile(), problem);
        return;
    }
    restoreSnapshot(current, true);
    // The undo the player had before the game was closed is still there.
    m_oldBackup = std::move(previous);
    m_continueCount = s.continueCount;
    totalBreakCount = s.totalBreakCount;
    // Turns pool places back into the instance IDs of this run, reversing what writeResume did.
    for (int index : s.scored)
        if (BlockController* b = pool[static_cast<size_t>(index)].get())
            m_bInstantIDList.push_back(b->GetInstanceID());
    // A record may come without counters; the current ones then stay as they are.
    if (const auto& c = s.counters) {
        fb_itemAddCount = c->itemAddCount;
        fb_itemBackCount = c->itemBackCount;
        fb_itemLineCount = c->itemLineCount;
        fb_itemRocketCount = c->itemRocketCount;
        fb_firstball = c->firstball;
        fb_shootingCount = c->shootingCount;
        m_resumedPlaytime = c->startPlaytime;
    }
    engine::Log::Info("GameScene - stage {0} resumed at the start of turn {1}", m_stageNumber, m_turn);
}
