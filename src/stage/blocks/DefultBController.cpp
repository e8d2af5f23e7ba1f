/*
 * Keeps the picture and the particle colours in line with the remaining hit points. changeSprite
 * fetches the picture for the current hit points, reads the colour index off the end of its name,
 * and calls applyColours when that differs from pIndex. Hits refresh the picture before the flash
 * shows.
 */
#include "stage/blocks/DefultBController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/Parse.h"
#include "stage/GameScene.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/effects/HitEffect.h"
#include "stage/field/BlockData.h"

void DefultBController::setLineParticle(bool on) {
    if (engine::ParticleSystem* p = lineParticle.get()) p->gameObject()->SetActive(on);
}

void DefultBController::onRenderer() {
    BlockController::onRenderer();
    setLineParticle(true);
}

void DefultBController::offRenderer() {
    BlockController::offRenderer();
    setLineParticle(false);
}

void DefultBController::showAttakedEffect(bool /*isRay*/) {
    changeSprite();
    if (isActive && !hitParticles.empty())
        if (HitEffect* h = hitParticles.front().get()) h->show();
}

void DefultBController::changeSprite() {
    auto sprite = BlockData::GetSprite(hp(), id);
    // Without a picture for these hit points, the old one and its colours stay.
    if (!sprite) return;
    if (auto* r = renderer.get()) r->sprite = sprite;
    // The picture's name is "{kind}_{colour index}".
    size_t underscore = sprite->name.rfind('_');
    // The search runs from the end, so the kind itself may contain underscores: a name ending in
    // "_7" gives 7. A name with no underscore gives no index and leaves the colours alone.
    auto index =
        underscore == std::string::npos ? std::nullopt : Parse::TryInt(sprite->name.substr(underscore + 1));
    if (index && *index != pIndex) applyColours(*index);
}

void DefultBController::applyColours(int index) {
    // Stored before the lookup, so a missing table is not searched for again until the index
    // changes.
    pIndex = index;
    const DefultColorTable* table = BlockData::GetParticleColorTable(referenceID, index);
    // A kind with no table of its own borrows the plain block's colours.
    if (!table) table = BlockData::GetParticleColorTable(DEFULT, index);
    if (!table) return;
    if (engine::ParticleSystem* line = lineParticle.get()) {
        // A hidden block takes the new colour without its line being switched on.
        if (isActive) line->gameObject()->SetActive(true);
        line->startColor = table->line;
    }
    if (engine::ParticleSystem* h = hitParticle_01.get()) h->startColor = table->hit_01;
    if (engine::ParticleSystem* h = hitParticle_02.get()) h->startColor = table->hit_02;
}

void DefultBController::OnDead(bool useEffect) {
    BlockData::KeepEvent(id);
    if (!useEffect) return;
    engine::Vector2 p = transform()->position();
    GameScene* scene = GameScene::Instance();
    bool bonus = scene && scene->m_type == ContentsType::Bonus;
    // Bonus stages swap the particle just for the plain kind; other kinds keep their own number as
    // key.
    std::string key = bonus && referenceID == DEFULT ? "1800" : std::to_string(referenceID);
    GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK, p.x, p.y, key, 11);
}
