/*
 * Chooses live blocks inside the field box and passes them to RocketData as targets. Setting()
 * copies the launch position at once, because the launcher may be gone when the routine resumes a
 * frame later. The routine ends by deactivating the object, and OnDisable() turns that into its
 * destruction.
 */
#include "stage/blocks/ShootObject.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "stage/blocks/BlockController.h"
#include "stage/field/BlockData.h"
#include "stage/field/Map.h"
#include "stage/items/RocketData.h"
#include "ui/AudioManager.h"

void ShootObject::Setting(BlockController* launcher) {
    if (!RocketData::Instance()) return;
    m_launcher = launcher;
    if (launcher) m_start = launcher->transform()->position();
    StartCoroutine(launch());
}

engine::Routine ShootObject::launch() {
    co_await engine::NextFrame{};
    BlockController* launcher = m_launcher.get();
    std::vector<BlockController*> found;
    for (engine::Collider2D* c : engine::Physics2D::OverlapBoxAll(Map::FieldBoxCentre, Map::FieldBoxSize, 0.f,
                                                                  engine::Physics2D::AllLayers)) {
        BlockController* b = c ? c->GetComponent<BlockController>() : nullptr;
        if (!b || b == launcher || !b->isBlock || b->position().y > kHighestRow || b->hp() <= 0 ||
            !b->isActive)
            continue;
        // A block with several colliders can appear several times in the overlap result. Without
        // this test it would be drawn more often and could take more than one rocket.
        if (std::find(found.begin(), found.end(), b) == found.end()) found.push_back(b);
    }
    std::vector<int> pick = BlockData::GetRandoms(0, static_cast<int>(found.size()) - 1, kMaxRockets);
    if (!pick.empty()) {
        // Set only when at least one rocket is about to fly.
        RocketData::UsingTurn = true;
        if (RocketData* rockets = RocketData::Instance())
            for (int i : pick) rockets->Use(m_start, found[static_cast<size_t>(i)]);
        if (AudioManager* audio = AudioManager::Instance()) audio->Play("Item_Rocket");
    }
    gameObject()->SetActive(false);
}

void ShootObject::OnDisable() {
    engine::Object::Destroy(gameObject());
}
