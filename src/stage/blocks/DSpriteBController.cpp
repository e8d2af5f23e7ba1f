/*
 * Keeps a world-space copy of the collider's outline and bases the picture's centre and its bottom
 * check on it. The copy does not follow the transform by itself, so code that moves the picture
 * calls renewMinHeight afterwards. Ball hits and ordinary ray hits meet in hit(), which takes the
 * damage, picks the sound and decides on death. The turn move runs as a coroutine that tests for
 * failure first, then slides the picture, then updates the row.
 */
#include "stage/blocks/DSpriteBController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/GameScene.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/effects/SpriteText.h"
#include "stage/field/BlockData.h"
#include "stage/field/Map.h"
#include "ui/AudioManager.h"

void DSpriteBController::init() {
    // The collider must be fetched before measuring, because renewMinHeight gives up without one.
    BlockController::init();
    coll = GetComponent<engine::EdgeCollider2D>();
    renewMinHeight();
    id = ART;
}

// Each collider point is scaled, rotated and then shifted to the world position, in that order.
// With scale 2, a rotation of 90 degrees and origin (3, 4), the point (1, 0) becomes (2, 0), then
// (0, 2), then (3, 6). Without a collider the list is left empty, while the lowest height and
// centre keep their former values.
void DSpriteBController::renewMinHeight() {
    points.clear();
    engine::EdgeCollider2D* c = coll.get();
    if (!c) return;
    engine::Transform* t = transform();
    engine::Vector3 scale = t->localScale();
    float a = t->localRotation() * engine::Mathf::Deg2Rad;
    float cs = std::cos(a), sn = std::sin(a);
    engine::Vector2 origin = t->position();
    engine::Vector2 sum{};
    m_minHeight = 100.f;
    for (engine::Vector2 p : c->points()) {
        engine::Vector2 s{p.x * scale.x, p.y * scale.y};
        engine::Vector2 w{origin.x + s.x * cs - s.y * sn, origin.y + s.x * sn + s.y * cs};
        points.push_back(w);
        m_minHeight = std::min(m_minHeight, w.y);
        sum = sum + w;
    }
    if (!points.empty()) centerPoint = sum / static_cast<float>(points.size());
}

void DSpriteBController::place(Point p, engine::Vector2 world) {
    m_position = p;
    transform()->SetPosition({world.x, world.y, 0.f});
    renewMinHeight();
}

void DSpriteBController::setup() {
    renewMinHeight();
    BlockController::setup();
}

void DSpriteBController::setPosition(Point p) {
    onBlock();
    Point old = m_position;
    // The picture moves here just for a new row in the same column; otherwise the cell is merely
    // stored. Going from row 2 to row -1 clamps to 0 and lowers the picture by 2 * 0.39 = 0.78.
    if (p.x == old.x && !(p == old)) {
        p.y = std::max(p.y, 0);
        engine::Vector3 at = transform()->position();
        transform()->SetPosition({at.x, at.y + static_cast<float>(p.y - old.y) * kStep, at.z});
        renewMinHeight();
    }
    m_position = p;
}

void DSpriteBController::onRenderer() {
    BlockController::onRenderer();
    OnHpChanged(hp());
}

void DSpriteBController::OnHpChanged(int value) {
    if (SpriteText* t = spriteText.get()) t->SetText(value, 0, 1.f, 5);
}

bool DSpriteBController::hit(engine::Vector2 point, int damage, bool isRay) {
    // OnDead places its particle at this point, so it is stored before the block can die.
    lastCollPosition = point;
    setHp(hp() - damage);
    showAttakedEffect(isRay);
    AudioManager* audio = AudioManager::Instance();
    if (hp() <= 0) {
        if (audio) audio->Play("Block_Break_A");
        die(true);
    } else if (audio) {
        audio->Play("Block_Crash_A");
    }
    return true;
}

bool DSpriteBController::OnAttackedBall(engine::Vector2 point, int damage) {
    return hit(point, damage, false);
}

bool DSpriteBController::OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType) {
    lastCollPosition = point;
    if (!isActive) return false;
    if (oneTurnKill) {
        if (AudioManager* audio = AudioManager::Instance()) audio->Play("Block_Break_A");
        die(true);
        return true;
    }
    return hit(point, damage, true);
}

void DSpriteBController::OnDead(bool useEffect) {
    if (useEffect)
        GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK, lastCollPosition.x,
                                          lastCollPosition.y, "1100", 12);
    BlockData::KeepEvent(id);
}

engine::Routine DSpriteBController::changePosition(int turn, bool isUndo, int dValue) {
    if (isUndo) {
        co_await BlockController::changePosition(turn, true, dValue);
        co_return;
    }
    setStatus(BlockStatus::CLEAN);
    // The height is lowered ahead of the slide so that failure is known at once. The measurement
    // after the slide overwrites this value, so the step is not counted twice.
    m_minHeight -= kStep;
    if (m_minHeight <= Map::MinPoint.y)
        if (GameScene* scene = GameScene::Instance()) scene->isFail = true;
    engine::Vector3 start = transform()->position();
    for (int i = 1; i <= kMoveSteps; ++i) {
        // Each position is worked out from the start point, not from the previous one, so rounding
        // errors do not add up.
        transform()->SetPosition({start.x, start.y - kStep / kMoveSteps * static_cast<float>(i), start.z});
        co_await engine::WaitForFixedUpdate{};
    }
    transform()->SetPosition({start.x, start.y - kStep, start.z});
    m_position.y -= 1;  // the object has moved already; the setter would move it again
    renewMinHeight();
    co_await engine::WaitForSeconds(c10Time);
    // Any non-zero line count is reported as 1, matching the single step made.
    OnTurnChanged(turn, false, dValue == 0 ? 0 : 1);
    setStatus(BlockStatus::END);
    OnFinishedTurn(false);
}
