/*
 * Turns a type, key and index into a template address, then into a live effect object.
 * Initialized() sorts the labelled templates into lists, and show() searches the list for the type
 * by name. Pooled objects are held by weak handles under their effect key, and an inactive one
 * counts as free. The effect hides itself when done, which returns it to the pool without any call
 * back to this class.
 */
#include "stage/effects/GameParticleManager.h"

#include <algorithm>

#include "app/AddressableManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "profile/TextTable.h"
#include "stage/effects/BaseParticle.h"
#include "stage/effects/StageEffects.h"

namespace {
// Gives the part after the last slash, so folder names cannot match an effect key.
std::string nameOf(const std::string& address) {
    size_t slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}
}  // namespace

void GameParticleManager::Awake() {
    // Effect objects belong to the scene they were shown in.
    m_sceneListener =
        engine::SceneManager::sceneLoaded().Add([this](const std::string&) { pool.clear(); }, this);
}

void GameParticleManager::OnDestroy() {
    // The listener captures this object, so it must be removed before destruction; the check
    // covers shutdown, when there may be no application left.
    if (engine::Application::Current()) engine::SceneManager::sceneLoaded().RemoveAll(this);
    SceneService::OnDestroy();
}

void GameParticleManager::Initialized() {
    // A second run would append every address to the lists again.
    if (m_initialized) return;
    StageEffects::Register(engine::Application::Get().assets());
    for (const std::string& address : engine::Application::Get().assets().GetAddresses("Particle")) {
        std::string name = nameOf(address);
        auto parts = TextTable::Split(name, "_", true);
        if (address.find("Particle/Block") != std::string::npos) {
            // A badly named template is only logged; it stays in the list and can still be
            // matched.
            if (parts.size() < 3) engine::Log::Error("Block Particle Naming Error.");
            bList.push_back(address);
        } else {
            if (parts.size() < 2) engine::Log::Error("Item Particle Naming Error.");
            iList.push_back(address);
        }
    }
    m_initialized = true;
}

engine::Transform* GameParticleManager::poolParent() {
    // The handle is weak, so a parent that was destroyed is created anew on the next request.
    if (!parentObject) parentObject = engine::GameObject::Create("Particle Pool");
    return parentObject->transform();
}

size_t GameParticleManager::pooledCount(const std::string& effectKey) const {
    auto it = pool.find(effectKey);
    return it == pool.end() ? 0 : it->second.size();
}

engine::GameObject* GameParticleManager::ShowParticle(Type type, float x, float y, const std::string& key,
                                                      int index, engine::Transform* parent,
                                                      bool usingObjPool) {
    GameParticleManager* self = Instance();
    if (!self) return nullptr;
    return self->show(type, x, y, key, index, parent, usingObjPool);
}

engine::GameObject* GameParticleManager::show(Type type, float x, float y, const std::string& key, int index,
                                              engine::Transform* parent, bool usingObjPool) {
    if (!m_initialized) Initialized();
    std::string effectKey;
    const std::vector<std::string>* list = nullptr;
    switch (type) {
        case Type::BLOCK:
            // Key "Red" with index 2 becomes "Red_2".
            effectKey = key + "_" + std::to_string(index);
            list = &bList;
            break;
        case Type::ITEM:
            effectKey = key;
            list = &iList;
            break;
        case Type::ECT:
            effectKey = key;
            list = &eList;
            break;
    }
    std::string templ;
    if (list && !effectKey.empty())
        for (const auto& address : *list)
            if (nameOf(address).find(effectKey) != std::string::npos) {
                templ = address;
                break;
            }

    engine::GameObject* go = nullptr;
    if (!templ.empty()) {
        AddressableManager* am = AddressableManager::Instance();
        if (usingObjPool) {
            auto& entries = pool[effectKey];
            // Destroyed objects leave empty handles behind, which must go before the loop below
            // dereferences the entries.
            entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& w) { return !w; }),
                          entries.end());
            for (auto& w : entries)
                if (!w->activeSelf()) {
                    go = w.get();
                    break;
                }
            if (!go && am) {
                go = am->Instantiate(templ, poolParent());
                if (go) entries.emplace_back(go);
            }
        } else if (am) {
            // Unpooled effects are not recorded here, so they are never handed out again.
            go = am->Instantiate(templ, nullptr);
        }
    }
    if (!go) {
        engine::Log::Warning("Particle is Null.");
        return nullptr;
    }
    if (parent) go->transform()->SetParent(parent, true);
    // Set after the parent change, so that x and y hold in world space whatever the parent's
    // position.
    go->transform()->SetPosition({x, y, 0.f});
    go->SetActive(true);
    // Activation already starts play-on-awake effects through OnEnable; Show() starts the others.
    if (auto* bp = go->GetComponent<BaseParticle>()) bp->Show();
    return go;
}
