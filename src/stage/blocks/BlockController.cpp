/*
 * Runs a block from set-up to death. setPosition() decides by row whether the block shows, and
 * setHp() passes changes on to the number drawn on it. Ball and ray hits lower the hit points and
 * end in die(), which reports the score and deactivates the object. A turn needs
 * settingDownValue() first, because changeTurn() hands the resulting downValue to the coroutine
 * that slides the block line by line. The fall depends on the rows and downValue of the blocks
 * beneath, so the order in which blocks are worked out matters.
 */
#include "stage/blocks/BlockController.h"

#include <algorithm>
#include <climits>

#include "app/GameMath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/GameScene.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/data/StageData.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/effects/HitEffect.h"
#include "stage/effects/SpriteText.h"
#include "stage/field/BlockData.h"
#include "ui/AudioManager.h"

using engine::Vector2;

// ---- life ---------------------------------------------------------------------------------------

void BlockController::Awake() {
    init();
}

void BlockController::OnEnable() {
    onEnabled();
}
void BlockController::OnDisable() {
    onDisabled();
}

void BlockController::onEnabled() {
    BlockData::SetActiveReport(this, true);
}

void BlockController::onDisabled() {
    GameScene* scene = GameScene::Instance();
    if (!scene) return;
    DisableTurn = scene->m_turn;
    BlockData::SetActiveReport(this, false);
}

void BlockController::init() {
    if (m_initDone) return;
    m_initDone = true;
    renderer = GetComponentInChildren<engine::SpriteRenderer>(true);
    collider = GetComponent<engine::Collider2D>();
    spriteText = GetComponentInChildren<SpriteText>(true);
    if (hitParticles.empty())
        for (HitEffect* h : gameObject()->GetComponentsInChildren<HitEffect>(true))
            hitParticles.emplace_back(h);
    if (GameScene* scene = GameScene::Instance()) ballData = scene->ballData.get();
}

void BlockController::setLayer(const char* name) {
    int layer = engine::LayerMask::NameToLayer(name);
    if (layer >= 0) gameObject()->SetLayer(layer);
}

// ---- properties ---------------------------------------------------------------------------------

void BlockController::setHp(int value) {
    // Nothing is clamped here: a hit of 5 on 3 hit points leaves -2 until die() sets 0. An equal
    // value skips the hook.
    if (value == m_hp) return;
    m_hp = value;
    OnHpChanged(value);
}

void BlockController::setStatus(BlockStatus value) {
    if (value == m_status) return;
    m_status = value;
    changeStatus();
}

void BlockController::changeStatus() {
    if (m_status == BlockStatus::IDLE) changeSprite();
}

void BlockController::setPosition(Point p) {
    m_position = p;
    // Rows from MinHeight() - 1 upwards stay hidden: if MinHeight() were 12, row 10 would show and
    // row 11 would not. Each moved line passes through here, so a waiting block turns solid as it
    // enters the field.
    if (p.y < StageData::MinHeight() - 1)
        onBlock();
    else
        offBlock(false);
    Vector2 w = BlockData::GetPosition(p.x, p.y, gridSize());
    transform()->SetPosition({w.x, w.y, 0.f});
    recentreRect();
}

int BlockController::gridSize() const {
    GameScene* scene = GameScene::Instance();
    bool fine = scene && scene->m_type == ContentsType::Bonus && id != MINI_FULL;
    return fine ? size * 2 : size;
}

void BlockController::recentreRect() {
    Vector2 c = transform()->position();
    rect.x = c.x - rect.width * 0.5f;
    rect.y = c.y - rect.height * 0.5f;
}

// ---- showing ------------------------------------------------------------------------------------

void BlockController::offBlock(bool renderOn) {
    if (renderOn)
        onRenderer();
    else
        offRenderer();
    // The collider becomes a trigger instead of being disabled, so balls no longer bounce off it.
    if (auto* c = collider.get()) c->SetIsTrigger(true);
    isActive = false;
    setLayer("Default");
}

void BlockController::onBlock() {
    // Field objects with isBlock false keep the layer and trigger flag they were built with, yet
    // still become active and visible.
    if (isBlock) {
        setLayer("Block");
        if (auto* c = collider.get()) c->SetIsTrigger(false);
    }
    isActive = true;
    onRenderer();
}

void BlockController::onRenderer() {
    if (auto* r = renderer.get()) r->SetEnabled(true);
    if (auto* t = spriteText.get()) t->gameObject()->SetActive(true);
}

void BlockController::offRenderer() {
    if (auto* r = renderer.get()) r->SetEnabled(false);
    if (auto* t = spriteText.get()) t->gameObject()->SetActive(false);
}

void BlockController::showAttakedEffect(bool /*isRay*/) {
    // The flash needs an active block, so the hit methods call this before die(). The picture is
    // refreshed either way.
    if (isActive)
        for (auto& h : hitParticles)
            if (HitEffect* e = h.get()) e->show();
    changeSprite();
}

void BlockController::changeSprite() {
    if (auto sprite = BlockData::GetSprite(hp(), id))
        if (auto* r = renderer.get()) r->sprite = sprite;
}

void BlockController::OnHpChanged(int value) {
    if (SpriteText* t = spriteText.get()) t->SetText(value, 0, 1.f, 5);
}

// ---- stage set-up ---------------------------------------------------------------------------------

void BlockController::setup() {
    initializationPoint = position();
    // This value is the ceiling for healing in apply(), so the hit points must be in place before
    // setup().
    initializationHp = hp();
    setStatus(BlockStatus::IDLE);
    float side = 0.f;
    // Without a box collider the side stays 0 and rect shrinks to a point. With one, a 1-cell kind
    // on the fine grid gets 2 * DefultSize(). Width and height must be set before recentreRect(),
    // which halves them to find the corner.
    if (GetComponent<engine::BoxCollider2D>()) {
        float cells = static_cast<float>(BlockData::GetSize(id));
        if (gridSize() != size) cells *= 2.f;  // a normal-grid kind on the fine grid
        side = cells * BlockData::DefultSize();
    }
    rect.width = side;
    rect.height = side;
    recentreRect();
    changeSprite();
}

// ---- damage and death -----------------------------------------------------------------------------

void BlockController::OnCollisionEnter2D(engine::Collision2D& collision) {
    BallData* balls = ballData.get();
    if (!balls && GameScene::Instance()) balls = GameScene::Instance()->ballData.get();
    if (!balls || !collision.gameObject) return;
    BallController* ball = balls->Find(collision.gameObject->GetInstanceID());
    if (!ball) return;  // only the launcher's balls do damage
    if (id != ART)
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play("Block_Crash_N", true, 0.8f, false, 1.f, false);
    Vector2 point =
        collision.contactCount > 0 ? collision.GetContact(0).point : Vector2(transform()->position());
    OnAttackedBall(point, ball->power());
}

bool BlockController::OnAttackedBall(Vector2 /*point*/, int damage) {
    setHp(hp() - damage);
    showAttakedEffect(false);
    if (hp() <= 0) die(true);
    return true;
}

bool BlockController::OnAttackedRay(bool oneTurnKill, Vector2 /*point*/, int damage, RangeType /*rType*/) {
    if (!isActive) return false;
    if (oneTurnKill) {
        die(true);
        return true;
    }
    setHp(hp() - damage);
    showAttakedEffect(true);
    if (hp() <= 0) die(true);
    return true;
}

void BlockController::OnDead(bool useEffect) {
    BlockData::KeepEvent(id);
    if (useEffect) showParticle("1100", 11);
}

void BlockController::showParticle(const std::string& key, int index, bool attach) {
    Vector2 p = transform()->position();
    GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK, p.x, p.y, key, index,
                                      attach ? transform() : nullptr);
}

engine::Vector2 BlockController::centre() const {
    return transform()->position();
}

void BlockController::showNumber(bool on) {
    if (auto* t = spriteText.get()) t->gameObject()->SetActive(on);
}

void BlockController::showHitEffect(size_t index) {
    if (index < hitParticles.size())
        if (HitEffect* e = hitParticles[index].get()) e->show();
}

void BlockController::die(bool useEffect) {
    // offBlock() clears isActive, so a second call stops here and scores nothing. The effects and
    // the score come before SetActive(false), while the object is still active.
    if (!isActive) return;
    setHp(0);
    offBlock(false);
    OnDead(useEffect);
    if (GameScene* scene = GameScene::Instance()) scene->addBreakScore(this);
    gameObject()->SetActive(false);
}

// ---- turns ------------------------------------------------------------------------------------------

void BlockController::changeTurn(int turn, bool isUndo) {
    // A slide still running is stopped first, as two would fight over the transform. downValue is
    // copied into the routine, so later changes wait for the next turn; it starts as INT_MAX and
    // must have been worked out before this call.
    StopAllCoroutines();
    m_moveRoutine = StartCoroutine(changePosition(turn, isUndo, downValue));
}

engine::Routine BlockController::moveOneLine(Point target, Vector2 end) {
    Vector2 start = transform()->position();
    for (int i = 1; i <= kMoveSteps; ++i) {
        Vector2 p = start + (end - start) / static_cast<float>(kMoveSteps) * static_cast<float>(i);
        transform()->SetPosition({p.x, p.y, 0.f});
        co_await engine::WaitForFixedUpdate{};
    }
    // setPosition() also snaps the object to its grid point, so `end` is written again for kinds
    // whose lineEndPoint() differs.
    setPosition(target);
    transform()->SetPosition({end.x, end.y, 0.f});
}

engine::Routine BlockController::changePosition(int turn, bool isUndo, int dValue) {
    setStatus(BlockStatus::CLEAN);
    if (isUndo) {
        OnTurnChanged(turn, true, 1);
        changeSprite();
        setStatus(BlockStatus::IDLE);
        OnFinishedTurn(true);
        co_return;
    }
    for (int line = 0; line < dValue; ++line) {
        // Tested before the move: a block of size 1 in row 1 would reach row 0 with this line. The
        // slide itself still goes on.
        if (failsMovingDown() && isBlock)
            if (GameScene* scene = GameScene::Instance()) scene->isFail = true;
        Point target{position().x, position().y - 1};
        co_await moveOneLine(target, lineEndPoint(target));
        co_await engine::WaitForSeconds(c10Time);
        OnTurnChanged(turn, false, 1);
    }
    // A block that stays put gets one call with 0 lines, so its buffs count down too. One that
    // moves 3 lines has had three calls, and three buff ticks.
    if (dValue == 0) OnTurnChanged(turn, false, 0);
    setStatus(BlockStatus::END);
    OnFinishedTurn(false);
}

engine::Vector2 BlockController::lineEndPoint(Point target) const {
    return BlockData::GetPosition(target, gridSize());
}

void BlockController::OnTurnChanged(int /*turn*/, bool isUndo, int /*downLine*/) {
    if (!isUndo) updateBuff();
}

void BlockController::settingDownValue(int max) {
    constexpr int kNone = INT_MAX;
    const float cell = BlockData::DefultSize();
    const Point me = position();
    // The ray climbs the block's own column from row 0 to its row. The loop relies on hits in
    // bottom-up order, and on big blocks beneath already holding this turn's downValue.
    Vector2 origin = BlockData::GetPosition(me.x, 0, 1);
    auto hits = engine::Physics2D::RaycastAll(origin, {0.f, 1.f}, cell * static_cast<float>(me.y),
                                              BlockData::layerMast());

    int stopRow = 0, stopDown = kNone;
    bool found = false;
    std::vector<BlockController*> between;
    for (const auto& hit : hits) {
        BlockController* b = hit.collider ? hit.collider->GetComponent<BlockController>() : nullptr;
        if (!b || b->position().y > me.y) continue;
        if (b == this && !found) {
            downValue = max;
            return;
        }
        // A big block that falls less than max is a stop at the row where its top will land: top
        // row 8 with downValue 2 gives 6. Each later stop replaces the one before, and blocks
        // collected below it no longer count.
        if (b->size >= 2 && b->downValue != max) {
            stopRow = b->position().y - b->downValue;
            stopDown = b->downValue;
            between.clear();
            found = true;
        } else if (b->size == 1 && (b->id == FIX || (b->id == CHAIN && b->isLock()))) {
            stopRow = b->position().y;
            stopDown = kNone;
            between.clear();
            found = true;
        } else {
            between.push_back(b);
        }
    }
    if (!found) {
        downValue = max;
        return;
    }
    int m = std::min(max, me.y - stopRow);
    if (m == 0) {
        downValue = 0;
        return;
    }
    int g = std::min(me.y, 9);
    // The stop lies above row 9, the highest value g can take. Over a big block this one falls by
    // the same amount; over a fixed or chained one it stays.
    if (g < stopRow) {
        if (stopDown == kNone) {
            downValue = 0;
            engine::Log::Warning("Big Type Block Down Line Error. : {0},{1},{2}", name(), me.y, stopRow);
        } else {
            downValue = stopDown;
        }
        return;
    }
    int sum = 0;
    for (BlockController* b : between) {
        if (b == this || b->position().y > g) break;
        sum += b->size;
    }
    // Take size 1 in row 6, a fixed block in row 2, a plain one in row 4 and max 3. Then g is 6,
    // sum is 1 and v = (6 - 2 - 1) + 6 - 7 = 2. The block lands in row 4, right above the plain
    // one, which drops to row 3.
    int v = (g - stopRow - sum) + me.y - std::max(g + size, me.y);
    downValue = std::clamp(v, 0, m);
}

// ---- buffs and heal -----------------------------------------------------------------------------------

bool BlockController::addBuff(BuffType type, int time) {
    // Poison entries stack, each with its own time and its own tick; another type lengthens the
    // entry already held.
    if (type == BuffType::POISON) {
        buffs.push_back({time, type});
        return true;
    }
    for (Buff& b : buffs)
        if (b.type == type) {
            b.time += time;
            break;
        }
    return true;
}

void BlockController::updateBuff() {
    for (auto it = buffs.begin(); it != buffs.end();) {
        // 10 hit points become 7, and a second poison entry makes that 5 in the same tick. 1
        // becomes 0.67 and rounds back to 1, so poison alone does not kill.
        if (it->type == BuffType::POISON) setHp(GameMath::RoundHalfUp(static_cast<float>(hp()) * 0.67f));
        if (--it->time <= 0)
            it = buffs.erase(it);
        else
            ++it;
    }
}

void BlockController::setBuffs(const std::vector<Buff>* list) {
    buffs = list ? *list : std::vector<Buff>{};
}

void BlockController::heal() {
    if (isBlock && isActive) m_isHealed = true;
}

void BlockController::apply(GameStatus status) {
    if (status != GameStatus::WAIT || !m_isHealed) return;
    // heal() just sets the flag; the points arrive when the stage goes to WAIT. With a HealValue()
    // of 3 and 10 points at set-up, 8 becomes 10, not 11.
    setHp(std::min(hp() + StageData::HealValue(), initializationHp));
    m_isHealed = false;
}

// ---- undo ---------------------------------------------------------------------------------------------

void BlockController::saveBackup(Backup::Block& record) const {
    record.isLock = isLock();
    record.position = position();
    record.hp = hp();
    record.individualValue = individualValue();
    record.buffArray = getBuffs();
}

void BlockController::restoreBackup(const Backup::Block& record, bool withBuffs) {
    setHp(record.hp);
    // Besides the cell, this restores isActive, the collider and the layer that die() took away,
    // provided the row is inside the visible field.
    setPosition(record.position);
    setIsLock(record.isLock);
    setIndividualValue(record.individualValue);
    if (withBuffs) setBuffs(record.buffArray.empty() ? nullptr : &record.buffArray);
}
