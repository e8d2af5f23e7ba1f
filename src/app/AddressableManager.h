#pragma once
// The game's cache in front of the asset store: every asset that is not part of a scene is
// fetched by its address, loaded once and handed out again. Start-up preloads every asset
// labelled "default" and indexes the stage maps (label "Map") by their number.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/SceneService.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

namespace engine {
struct Sprite;
}

class AddressableManager : public SceneService<AddressableManager> {
  public:
    static constexpr const char* kObjectName = "AddressableManager";

    /// Starts the "default" preload and the map index (once).
    void Initialized();
    /// Starts decoding on background threads what start-up asks for first: the "default" label,
    /// the sounds and the sprite atlases. Their loads later take the decoded assets, so decoding
    /// runs while the window opens and the intro's first frames pass. Once, at process start.
    static void Prefetch(engine::AssetStore& store);
    bool isInitialized() const { return m_isInitialized; }
    /// Reads the pixels of the "default" label's pictures not read yet (a picture's pixels are
    /// otherwise read when it is first drawn) for about `budgetSeconds`, on the main thread.
    /// True while some are left.
    bool DecodePictures(double budgetSeconds);

    /// Cached or loaded now; null (with the store's log line) when missing.
    template <class T>
    std::shared_ptr<T> GetObject(const std::string& pKey) {
        return store().Load<T>(pKey);
    }
    template <class T>
    std::shared_ptr<T> LoadObjectWithoutWait(const std::string& pKey) {
        return store().Load<T>(pKey);
    }
    /// Loads in a later frame and hands the result to `action` (at once when cached).
    template <class T>
    void LoadObject(const std::string& pKey, std::function<void(std::shared_ptr<T>)> action) {
        if (store().IsCached(pKey)) {
            auto obj = store().Load<T>(pKey);
            if (action) action(obj);
            return;
        }
        store().LoadAsync<T>(pKey, std::move(action));
    }
    /// Every cached asset whose address contains `pKey` and holds a T, in address order.
    template <class T>
    std::vector<std::shared_ptr<T>> GetObjectsFromKey(const std::string& pKey) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& address : addressesContaining(pKey)) {
            if (!store().CanLoadAs<T>(address)) {
                engine::Log::Warning("Type is not match!");
                continue;
            }
            if (auto obj = store().Load<T>(address)) out.push_back(obj);
        }
        return out;
    }

    /// The address of the map text of map `index`; empty for numbers below 1 or without a map.
    std::string GetMapKey(int index) const;
    const std::map<int, std::string>& mapKeys() const { return _mapKeyList; }

    /// A new instance of the template at the address; null (logged) when missing.
    engine::GameObject* Instantiate(const std::string& pKey, engine::Transform* parent = nullptr);
    /// Delivers a new instance to `action` in a later frame.
    void Instantiate(const std::string& pKey, std::function<void(engine::GameObject*)> action,
                     engine::Transform* parent = nullptr);

    /// Sprite by address; logs "AddressableManager - loading sprite {0} is failed" and gives null.
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& pKey);

    /// Re-reads the map index (after the asset roots change, in tests).
    void IndexMaps();

  protected:
    void Update() override;

  private:
    engine::AssetStore& store();
    std::vector<std::string> addressesContaining(const std::string& fragment);

    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> _spriteDictionary;
    std::map<int, std::string> _mapKeyList;
    bool m_isInitialized = false;
    bool m_started = false;
    int m_expected = 0;
    int m_completed = 0;
    struct PendingInstance {
        std::string key;
        std::function<void(engine::GameObject*)> action;
        engine::Weak<engine::Transform> parent;
        bool hasParent = false;
    };
    std::vector<PendingInstance> m_pendingInstances;
};
