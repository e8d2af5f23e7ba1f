/*
 * Loads and hands out assets by address on top of the application's asset store. Prefetch,
 * Initialized and DecodePictures work on the same "default" label: the first on the store it is
 * passed, the second with counted asynchronous loads, the last on sprites already cached.
 * Initialized also builds the map index that GetMapKey reads. Deferred instances wait in a queue
 * that Update drains, while sprites from GetSprite stay in the manager's own dictionary.
 */
#include "app/AddressableManager.h"

#include <algorithm>
#include <chrono>

#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "profile/Parse.h"

engine::AssetStore& AddressableManager::store() {
    return engine::Application::Get().assets();
}

// Matches anywhere in the address, so an empty fragment yields every entry. The sort gives
// GetObjectsFromKey a fixed order whatever order the store lists its entries in.
std::vector<std::string> AddressableManager::addressesContaining(const std::string& fragment) {
    std::vector<std::string> out;
    for (const auto& e : store().entries())
        if (e.address.find(fragment) != std::string::npos) out.push_back(e.address);
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
// Prefetch and Initialized both choose by this kind, so an entry is prefetched and later loaded as
// the same type.
enum class Kind { None, Json, Sprite, Text };
/// What the "default" preload loads an entry as: templates have nothing to load.
Kind preloadKind(const engine::CatalogEntry* e) {
    // An address the store has no entry for counts as None too.
    if (!e || e->type == "template") return Kind::None;
    if (e->type == "json") return Kind::Json;
    if (e->type == "sprite" || e->type == "texture") return Kind::Sprite;
    return Kind::Text;
}
}  // namespace

void AddressableManager::Prefetch(engine::AssetStore& store) {
    for (const auto& address : store.GetAddresses("default")) {
        switch (preloadKind(store.Find(address))) {
            case Kind::Json:
                store.Prefetch<engine::JsonAsset>(address);
                break;
            case Kind::Sprite:
                store.Prefetch<engine::Sprite>(address);
                break;
            case Kind::Text:
                store.Prefetch<engine::TextAsset>(address);
                break;
            case Kind::None:
                break;
        }
    }
    // These two passes have no counterpart in Initialized, which counts only the "default" label.
    for (const auto& address : store.GetAddresses("Sound")) store.Prefetch<engine::AudioClip>(address);
    for (const auto& e : store.entries())
        if (e.type == "spriteatlas") store.Prefetch<engine::SpriteAtlas>(e.address);
}

void AddressableManager::Initialized() {
    if (m_started) return;
    m_started = true;

    std::vector<std::string> preload = store().GetAddresses("default");
    engine::Log::Info("Locations Load Completed. Dictionary key: {0}. add Object count: {1}.", "default",
                      preload.size());
    // The full count is set before the loop because done can run inside it: a template calls it
    // straight away. With three addresses, one a template, m_completed is 1 after that call and
    // the flag waits for two more; counting up while looping could raise it after the first.
    m_expected = static_cast<int>(preload.size());
    m_completed = 0;
    // An empty label would never report completion; there is simply nothing to wait for.
    if (m_expected == 0) m_isInitialized = true;
    for (const auto& address : preload) {
        // Generic because each loader passes a pointer to its own type and the template case
        // passes 0. The value is ignored, so a null result counts as completed too.
        auto done = [this](auto) {
            if (++m_completed >= m_expected) m_isInitialized = true;
        };
        // Each type loads through its own loader.
        switch (preloadKind(store().Find(address))) {
            case Kind::None:
                done(0);
                break;
            case Kind::Json:
                store().LoadAsync<engine::JsonAsset>(address, done);
                break;
            case Kind::Sprite:
                store().LoadAsync<engine::Sprite>(address, done);
                break;
            case Kind::Text:
                store().LoadAsync<engine::TextAsset>(address, done);
                break;
        }
    }
    // Does not wait for the loads, so the index is filled when Initialized returns, possibly
    // before isInitialized() turns true.
    IndexMaps();
}

bool AddressableManager::DecodePictures(double budgetSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(budgetSeconds);
    for (const auto& address : store().GetAddresses("default")) {
        // IsCached is asked before Load, so a picture that is not loaded yet is passed over
        // instead of being loaded here, and it does not make the result true.
        if (preloadKind(store().Find(address)) != Kind::Sprite || !store().IsCached(address)) continue;
        auto sprite = store().Load<engine::Sprite>(address);
        if (!sprite || !sprite->texture || sprite->texture->decoded()) continue;
        // Checked only once an undecoded picture is found, so true means work is left. A decode is
        // not cut short, so a call can overrun the budget by one picture.
        if (std::chrono::steady_clock::now() >= until) return true;
        sprite->texture->Decode();
    }
    return false;
}

void AddressableManager::IndexMaps() {
    _mapKeyList.clear();
    std::vector<std::string> maps = store().GetAddresses("Map");
    engine::Log::Info("Locations Load Completed. Dictionary key: {0}. add Object count: {1}.", "Map",
                      maps.size());
    static const std::string kPrefix = "MapToolSave/";
    for (const auto& address : maps) {
        // "MapToolSave/12_a" becomes "12_a" and then "12", giving key 12. Without an underscore
        // find returns npos and substr keeps the whole rest.
        std::string rest = address.rfind(kPrefix, 0) == 0 ? address.substr(kPrefix.size()) : address;
        auto number = Parse::TryInt(rest.substr(0, rest.find('_')));
        if (!number) {
            engine::Log::Warning("AddressableManager - map address {0} has no number and was not indexed",
                                 address);
            continue;
        }
        _mapKeyList.emplace(*number, address);  // the first address of a number wins
    }
}

std::string AddressableManager::GetMapKey(int index) const {
    if (index < 1) return {};
    auto it = _mapKeyList.find(index);
    return it == _mapKeyList.end() ? std::string() : it->second;
}

engine::GameObject* AddressableManager::Instantiate(const std::string& pKey, engine::Transform* parent) {
    return store().Instantiate(pKey, parent);
}

void AddressableManager::Instantiate(const std::string& pKey, std::function<void(engine::GameObject*)> action,
                                     engine::Transform* parent) {
    // hasParent is kept beside the weak pointer because a null pointer alone cannot tell "no
    // parent asked for" from "parent destroyed since".
    m_pendingInstances.push_back(
        {pKey, std::move(action), engine::Weak<engine::Transform>(parent), parent != nullptr});
}

void AddressableManager::Update() {
    if (m_pendingInstances.empty()) return;
    // The queue is moved out before the loop, so an action that asks for another instance adds to
    // the fresh queue, served by the next Update, and does not disturb this iteration.
    auto pending = std::move(m_pendingInstances);
    m_pendingInstances.clear();
    for (auto& p : pending) {
        engine::Transform* parent = p.parent.get();
        // A request dropped here never has its action called.
        if (p.hasParent && !parent) continue;  // the parent went away meanwhile
        engine::GameObject* go = store().Instantiate(p.key, parent);
        if (p.action) p.action(go);
    }
}

std::shared_ptr<engine::Sprite> AddressableManager::GetSprite(const std::string& pKey) {
    if (auto it = _spriteDictionary.find(pKey); it != _spriteDictionary.end()) return it->second;
    std::shared_ptr<engine::Sprite> sprite;
    // An address of another type is not loaded, while an unknown one still goes to Load so that
    // the store logs it.
    if (store().CanLoadAs<engine::Sprite>(pKey) || !store().Has(pKey))
        sprite = store().Load<engine::Sprite>(pKey);
    if (!sprite) {
        engine::Log::Error("AddressableManager - loading sprite {0} is failed", pKey);
        return nullptr;
    }
    // Only successes are kept, so a failed address is tried, and logged, again on the next call.
    _spriteDictionary.emplace(pKey, sprite);
    return sprite;
}
