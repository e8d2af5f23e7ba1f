#pragma once
// Content by address. `catalog.json` in each asset root maps addresses the game uses
// ("Excels/BallData.csv", "MapToolSave/12_N", "Sprite/Ball/ball_01.png") to a file, a type and
// labels. Roots: $BRICKVOLLEY_ASSETS (when set), the source assets/ folder, then the build's
// generated/ folder (sprites and sounds made by tools/). A catalogue entry may also name a
// folder, giving every file in it an address of prefix + file stem.
//
// Loads are cached per address until Release. Asynchronous loads complete on the main thread
// in a later frame. A missing address yields nothing and one log line. Object templates are
// builder functions registered in code under their address.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"

namespace engine {

class Application;
class GameObject;
class Transform;

struct CatalogEntry {
    std::string address;
    std::string path;  // absolute file path
    std::string type;  // "text", "json", "sprite", "audio", "font", "template", ...
    std::vector<std::string> labels;
    /// The catalogue item's own fields; loaders read their optional ones ("pivot", "ppu", ...).
    nlohmann::json options;
};

struct TextAsset {
    std::string name;
    std::string text;
};

struct JsonAsset {
    std::string name;
    nlohmann::json data;
};

/// The state of one asynchronous load; shared between the store and the caller.
template <class T>
class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    /// The loaded asset; null before completion and for a failed load.
    std::shared_ptr<T> result() const { return result_; }
    /// Runs at completion (at once when already complete), on the main thread.
    void OnCompleted(std::function<void(std::shared_ptr<T>)> fn) {
        if (done_) {
            if (fn) fn(result_);
        } else if (fn) {
            callbacks_.push_back(std::move(fn));
        }
    }
    /// Blocks until the load is done (loads now when still queued) and returns the result.
    std::shared_ptr<T> WaitForCompletion() {
        if (!done_ && complete_) complete_();
        return result_;
    }

    // store side
    void Finish(std::shared_ptr<T> r) {
        if (done_) return;
        done_ = true;
        result_ = std::move(r);
        complete_ = nullptr;
        auto cbs = std::move(callbacks_);
        callbacks_.clear();
        for (auto& cb : cbs) cb(result_);
    }
    std::function<void()> complete_;

  private:
    bool done_ = false;
    std::shared_ptr<T> result_;
    std::vector<std::function<void(std::shared_ptr<T>)>> callbacks_;
};

class AssetStore final : public EngineSystem {
  public:
    using Loader = std::function<std::shared_ptr<void>(const CatalogEntry&)>;
    using TemplateBuilder = std::function<GameObject*(Transform* parent)>;

    explicit AssetStore(Application& app);
    ~AssetStore() override;

    /// Replaces the asset roots (tests point this at a temporary folder) and reloads catalogues.
    void SetRoots(std::vector<std::string> roots);
    const std::vector<std::string>& roots() const { return roots_; }
    /// Adds or replaces one entry by hand (tests, tools).
    void AddEntry(CatalogEntry entry);

    const CatalogEntry* Find(const std::string& address) const;
    /// Every catalogue entry, in catalogue order.
    const std::vector<CatalogEntry>& entries() const { return entries_; }
    /// Whether `address` exists and its type loads as T.
    template <class T>
    bool CanLoadAs(const std::string& address) const {
        return canLoadAs(address, std::type_index(typeid(T)));
    }
    bool Has(const std::string& address) const { return Find(address) != nullptr; }
    /// Addresses carrying `label`, in catalogue order.
    std::vector<std::string> GetAddresses(const std::string& label) const;
    /// The whole text of a text-like asset; nullopt (and a log line) when missing or unreadable.
    std::optional<std::string> LoadText(const std::string& address);
    std::shared_ptr<TextAsset> LoadTextAsset(const std::string& address) { return Load<TextAsset>(address); }
    std::shared_ptr<JsonAsset> LoadJson(const std::string& address) { return Load<JsonAsset>(address); }

    /// Teaches the store a type: entries of `type` load through `fn` as T. One type may load as
    /// several T (a "texture" as Texture or as Sprite); registering the same pair again replaces it.
    template <class T>
    void RegisterLoader(const std::string& type, std::function<std::shared_ptr<T>(const CatalogEntry&)> fn) {
        addLoader(type, std::type_index(typeid(T)),
                  [fn = std::move(fn)](const CatalogEntry& e) -> std::shared_ptr<void> { return fn(e); });
    }
    /// Teaches the store the bracket form "Container[name]": when that address is not in the
    /// catalogue itself and the container is an entry of `containerType`, Load<T> asks `fn`
    /// for the named part (for example one sprite of a sprite atlas). Cached under the full address.
    template <class T>
    void RegisterSubAssetLoader(
        const std::string& containerType,
        std::function<std::shared_ptr<T>(AssetStore&, const CatalogEntry& container, const std::string& name)>
            fn) {
        addSubLoader(containerType, std::type_index(typeid(T)),
                     [fn = std::move(fn)](AssetStore& s, const CatalogEntry& e, const std::string& name)
                         -> std::shared_ptr<void> { return fn(s, e, name); });
    }

    /// Loads (or returns the cached) asset as T; null on a missing address, a type mismatch or
    /// a failed load, each with a log line.
    template <class T>
    std::shared_ptr<T> Load(const std::string& address) {
        return std::static_pointer_cast<T>(loadErased(address, std::type_index(typeid(T))));
    }

    /// Queues a load that completes on the main thread in a later frame.
    template <class T>
    std::shared_ptr<AsyncOperation<T>> LoadAsync(const std::string& address,
                                                 std::function<void(std::shared_ptr<T>)> done = nullptr) {
        auto op = std::make_shared<AsyncOperation<T>>();
        std::weak_ptr<AsyncOperation<T>> weak = op;
        op->complete_ = [this, weak, address] {
            if (auto o = weak.lock()) o->Finish(Load<T>(address));
        };
        if (done) op->OnCompleted(std::move(done));
        pending_.push_back({queuedFrame(), [op] {
                                if (op->complete_) op->complete_();
                            }});
        return op;
    }

    /// Lets entries of `type` load as T on a background thread: its loader only reads and
    /// decodes (no shared state; its log lines are kept and written when the result is taken).
    /// Registering that loader again withdraws the leave.
    template <class T>
    void AllowBackgroundLoad(const std::string& type) {
        allowBackground(type, std::type_index(typeid(T)));
    }
    /// Starts loading `address` as T on a background thread when its loader allows it (nothing
    /// otherwise, and nothing for a cached or missing address). A later Load takes the result,
    /// waiting for it when it is not finished, so work done meanwhile costs the frames nothing.
    template <class T>
    void Prefetch(const std::string& address) {
        prefetch(address, std::type_index(typeid(T)));
    }
    /// Background loads started and not taken yet.
    size_t prefetchesPending() const;

    /// Drops the cached copy; holders keep theirs.
    void Release(const std::string& address);
    void ReleaseAll();
    bool IsCached(const std::string& address) const { return cache_.count(address) > 0; }

    void RegisterTemplate(const std::string& address, TemplateBuilder builder);
    bool HasTemplate(const std::string& address) const { return templates_.count(address) > 0; }
    /// Addresses of the registered templates that start with `prefix`, sorted.
    std::vector<std::string> TemplateAddresses(std::string_view prefix = {}) const;
    /// Builds a template under `parent`; null (and a log line) for an unknown address.
    GameObject* Instantiate(const std::string& address, Transform* parent = nullptr);

    void PreUpdate() override;

  private:
    std::shared_ptr<void> loadErased(const std::string& address, std::type_index type);
    void allowBackground(const std::string& type, std::type_index t);
    void prefetch(const std::string& address, std::type_index type);
    /// The background load of (address, type) when one was started, waited for and forgotten.
    std::optional<std::pair<std::shared_ptr<void>, std::vector<LogLine>>> takePrefetched(
        const std::string& address, std::type_index type);
    bool canLoadAs(const std::string& address, std::type_index type) const;
    std::string loaderTypeFor(const CatalogEntry& e, std::type_index type) const;
    using SubLoader =
        std::function<std::shared_ptr<void>(AssetStore&, const CatalogEntry&, const std::string&)>;
    void addLoader(const std::string& type, std::type_index t, Loader fn);
    void addSubLoader(const std::string& containerType, std::type_index t, SubLoader fn);
    const Loader* findLoader(const std::string& type, std::type_index t) const;
    /// For "base[name]": the container's entry and the sub-loader that gives T, else nulls.
    std::pair<const CatalogEntry*, const SubLoader*> findSubAsset(const std::string& address,
                                                                  std::type_index t, std::string& name) const;
    void loadCatalogues();
    void readCatalogue(const std::string& root);
    static int queuedFrame();

    struct LoaderEntry {
        std::type_index type;
        Loader fn;
    };
    struct Pending {
        int frame;
        std::function<void()> run;
    };
    struct Cached {
        std::type_index type;
        std::shared_ptr<void> asset;
    };

    std::vector<std::string> roots_;
    std::vector<CatalogEntry> entries_;
    std::unordered_map<std::string, size_t> index_;
    std::unordered_map<std::string, std::vector<LoaderEntry>> loaders_;
    struct SubLoaderEntry {
        std::type_index type;
        SubLoader fn;
    };
    std::unordered_map<std::string, std::vector<SubLoaderEntry>> subLoaders_;
    std::unordered_multimap<std::string, Cached> cache_;
    std::unordered_map<std::string, TemplateBuilder> templates_;
    std::vector<Pending> pending_;
    struct Background;  // the worker threads and the loads they run
    std::unique_ptr<Background> background_;
    std::vector<std::pair<std::string, std::type_index>> backgroundLoaders_;
};

}  // namespace engine
