/*
 * Runs a pool of rocket objects and keeps two static flags about their activity. Use marks rockets
 * as busy, takes an inactive object or builds one, places it and hands it the target, which starts
 * the flight. Being active is the in-use mark: a rocket that switches itself off is free for the
 * next shot. The watch coroutine looks at the pool at intervals and sets IsUnused back to true
 * once nothing is active.
 */
#include "stage/items/RocketData.h"

#include "app/AddressableManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/GameScene.h"
#include "stage/effects/StageEffects.h"
#include "stage/items/RocketObject.h"

namespace {
engine::Weak<RocketData> s_instance;

engine::GameObject* buildRocket(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Rocket", parent, false);
    engine::GameObject* pic = engine::GameObject::Create("Sprite", go->transform());
    auto* r = pic->AddComponent<engine::SpriteRenderer>();
    r->SetSortingLayerName("Effect");
    if (AddressableManager* am = AddressableManager::Instance())
        r->sprite = am->GetSprite("Block/Rocket.png");
    go->AddComponent<RocketObject>();
    StageEffects::AddRocketTrail(go);
    return go;
}
}  // namespace

RocketData* RocketData::Instance() {
    if (RocketData* r = s_instance.get()) return r;
    engine::Application* app = engine::Application::Current();
    // During shutdown callers get null instead of a new object made while the application is
    // closing.
    if (!app || app->isQuitting()) return nullptr;
    RocketData* found = engine::FindObjectOfType<RocketData>();
    if (!found) found = engine::GameObject::Create(kObjectName)->AddComponent<RocketData>();
    s_instance = found;
    return found;
}

void RocketData::Awake() {
    // The flags are static and outlive the object, so a new manager must clear what the last one
    // left in them.
    s_instance = this;
    UsingTurn = false;
    IsUnused = true;
}

void RocketData::OnEnable() {
    StartCoroutine(watch());
    if (GameScene* scene = GameScene::Instance())
        scene->OnChangeStatus.Add(
            [](GameStatus s) {
                if (s == GameStatus::IDLE) UsingTurn = false;
            },
            this);
}

void RocketData::OnDisable() {
    if (GameScene* scene = GameScene::Instance()) scene->OnChangeStatus.RemoveAll(this);
}

void RocketData::OnDestroy() {
    // A manager that goes away must not clear the reference to another one that has taken its
    // place.
    if (s_instance.get() == this) s_instance.reset();
}

engine::Routine RocketData::watch() {
    for (;;) {
        co_await engine::WaitForSeconds(kWatchStep);
        bool flying = false;
        for (auto& w : m_pool)
            if (RocketObject* r = w.get(); r && r->gameObject()->activeSelf()) flying = true;
        // This lags behind the rockets: after the last one switches off, the flag can stay false
        // for about one watch step.
        IsUnused = !flying;
    }
}

RocketObject* RocketData::take() {
    // The rocket is returned still inactive, so until the caller activates it another call would
    // hand out the same one.
    for (auto& w : m_pool)
        if (RocketObject* r = w.get(); r && !r->gameObject()->activeSelf()) return r;
    if (!m_parent) m_parent = engine::GameObject::Create("RocketPool");
    engine::GameObject* go = buildRocket(m_parent->transform());
    auto* rocket = go->GetComponent<RocketObject>();
    m_pool.emplace_back(rocket);
    return rocket;
}

void RocketData::Use(engine::Vector3 start, BlockController* target) {
    if (!target) return;
    // Set at once, because the watch may not look again for a quarter of a second and the flag
    // would read true meanwhile.
    IsUnused = false;
    RocketObject* rocket = take();
    rocket->gameObject()->SetActive(true);
    // Must come before the target is given, because the flight takes its starting point from the
    // transform.
    rocket->transform()->SetPosition({start.x, start.y, 0.f});
    rocket->setTargetBlock(target);
}

void RocketData::Clear() {
    for (auto& w : m_pool)
        if (RocketObject* r = w.get(); r && r->gameObject()->activeSelf()) {
            // Stopping the flight here also cancels the strike at its end, so the target is left
            // unharmed.
            r->StopAllCoroutines();
            r->gameObject()->SetActive(false);
        }
}
