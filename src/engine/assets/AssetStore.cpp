/*
 * Maps addresses to files through the catalogues of the content roots, and loads, caches and
 * releases the assets behind them. A load looks in the cache first, then for a catalogue entry or
 * a part of a container, then takes a finished or running background load, and only then runs a
 * loader itself. Loaders are chosen by a type name together with the C++ type asked for. Worker
 * threads only run loaders; the cache, the catalogue and the list of slots belong to the main
 * thread. Templates and requests queued for a later frame are kept apart from the catalogue.
 */
#include "engine/assets/AssetStore.h"

#include "engine/assets/AssetRoots.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/FileText.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Time.h"
#include "engine/render/RenderAssetLoaders.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Text and data assets are at most a few hundred KiB; a catalogue is smaller still.
constexpr size_t kMaxTextAssetBytes = 16u << 20;
constexpr size_t kMaxCatalogueBytes = 4u << 20;

std::optional<std::string> readFile(const std::string& path, size_t maxBytes) {
    FileText::Result file = FileText::Read(path, maxBytes);
    // Only a Bad status is logged here; any other failure comes back silently as nullopt, and the
    // caller decides what to report.
    if (file.status == FileText::Status::Bad) Log::Error("AssetStore - {0}: {1}", path, file.problem);
    if (!file.ok()) return std::nullopt;
    return std::move(file.text);
}

// A catalogue item's text field; `fallback` when absent, and when it is not text (logged).
std::string textField(const nlohmann::json& item, const char* key, const std::string& fallback,
                      const fs::path& catalogue) {
    auto it = item.find(key);
    if (it == item.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    Log::Error("AssetStore - catalogue {0}: \"{1}\" of an entry is not text; the entry reads it as \"{2}\"",
               catalogue.string(), key, fallback);
    return fallback;
}

bool boolField(const nlohmann::json& item, const char* key, bool fallback, const fs::path& catalogue) {
    auto it = item.find(key);
    if (it == item.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    Log::Error("AssetStore - catalogue {0}: \"{1}\" of an entry is not true or false", catalogue.string(),
               key);
    return fallback;
}

std::string stemOf(const std::string& path) {
    return fs::path(path).stem().string();
}
}  // namespace

// The loaders are registered before the catalogues are read, but the catalogue does not depend on
// them: an entry's type is matched to a loader only when the asset is loaded.
AssetStore::AssetStore(Application&) {
    roots_ = AssetRoots::Default();

    RegisterLoader<TextAsset>("text", [](const CatalogEntry& e) -> std::shared_ptr<TextAsset> {
        auto text = readFile(e.path, kMaxTextAssetBytes);
        if (!text) return nullptr;
        return std::make_shared<TextAsset>(TextAsset{stemOf(e.path), std::move(*text)});
    });
    RegisterLoader<JsonAsset>("json", [](const CatalogEntry& e) -> std::shared_ptr<JsonAsset> {
        auto text = readFile(e.path, kMaxTextAssetBytes);
        if (!text) return nullptr;
        nlohmann::json data;
        if (std::string problem; !JsonText::Parse(*text, data, &problem)) {
            Log::Error("AssetStore - {0} is unreadable: {1}", e.address, problem);
            return nullptr;
        }
        return std::make_shared<JsonAsset>(JsonAsset{stemOf(e.path), std::move(data)});
    });
    // These follow the registrations because addLoader withdraws the background permission of the
    // pair it registers.
    AllowBackgroundLoad<TextAsset>("text");
    AllowBackgroundLoad<JsonAsset>("json");
    RenderAssetLoaders::Register(*this);
    AudioClip::RegisterAssetLoader(*this);
    loadCatalogues();
}

// A few worker threads that run background loads; started with the first one, joined when the
// store goes (loads not begun by then are dropped). Each load's slot is shared with the store,
// which takes its result on the main thread.
struct AssetStore::Background {
    struct Slot {
        Slot(std::string a, std::type_index t) : address(std::move(a)), type(t) {}
        std::string address;
        std::type_index type;
        // Written by a worker together with asset and log under Background::mutex; once it is true
        // the worker no longer touches the slot's contents.
        bool done = false;
        std::shared_ptr<void> asset;
        std::vector<LogLine> log;
    };
    struct Job {
        std::shared_ptr<Slot> slot;
        Loader loader;
        CatalogEntry entry;
    };
    // Decoding is CPU work; a few threads are plenty and leave the main thread its core.
    static constexpr unsigned kMaxWorkers = 4;

    std::mutex mutex;
    std::condition_variable wake, finished;
    std::deque<Job> jobs;
    std::vector<std::shared_ptr<Slot>> slots;  // main thread only
    std::vector<std::thread> workers;
    bool stopping = false;

    ~Background() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the mutex so that a worker cannot check the condition, miss the change and
            // then sleep through the notification. A load already running is finished before join
            // returns.
            stopping = true;
            jobs.clear();
        }
        wake.notify_all();
        for (auto& w : workers) w.join();
    }
    void Add(Job job) {
        if (workers.empty()) {
            // One core is left to the main thread: 8 hardware threads clamp to 5 and give 4
            // workers, 4 give 3, and an unknown count, reported as 0, clamps to 2 and gives 1.
            unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, kMaxWorkers + 1) - 1;
            for (unsigned i = 0; i < n; ++i) workers.emplace_back([this] { Run(); });
        }
        // The slot must be stored before the job is moved into the queue, which empties job.slot.
        // No lock is needed since workers reach a slot only through their job.
        slots.push_back(job.slot);
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Collects the lines this thread logs while the loader runs, so that loadErased can
            // write them on the main thread when it takes the result.
            LogDeferral deferral;
            // Runs without the lock, so several workers can decode at once and the main thread can
            // go on adding jobs.
            std::shared_ptr<void> asset = job.loader(job.entry);
            std::vector<LogLine> log = deferral.Take();
            {
                std::lock_guard<std::mutex> lock(mutex);
                job.slot->asset = std::move(asset);
                job.slot->log = std::move(log);
                job.slot->done = true;
            }
            // All waiters are woken because takePrefetched waits for one particular slot, while
            // this notification may be about another.
            finished.notify_all();
        }
    }
};

// Defined here, where Background is a complete type, since destroying the owning pointer needs its
// destructor, which joins the workers.
AssetStore::~AssetStore() = default;

void AssetStore::allowBackground(const std::string& type, std::type_index t) {
    for (const auto& [name, allowed] : backgroundLoaders_)
        if (name == type && allowed == t) return;
    backgroundLoaders_.emplace_back(type, t);
}

// Does nothing, without logging, when the asset is cached or already has a slot, when the address
// has no catalogue entry of its own (parts such as "atlas[name]" included), or when its loader is
// not allowed in the background. A later normal load then does the work and reports the errors.
void AssetStore::prefetch(const std::string& address, std::type_index type) {
    for (auto [c, end] = cache_.equal_range(address); c != end; ++c)
        if (c->second.type == type) return;
    if (background_)
        for (const auto& slot : background_->slots)
            if (slot->address == address && slot->type == type) return;
    const CatalogEntry* e = Find(address);
    if (!e) return;
    const std::string loaderType = loaderTypeFor(*e, type);
    bool allowed = std::any_of(backgroundLoaders_.begin(), backgroundLoaders_.end(),
                               [&](const auto& a) { return a.first == loaderType && a.second == type; });
    const Loader* l = allowed ? findLoader(loaderType, type) : nullptr;
    if (!l) return;
    if (!background_) background_ = std::make_unique<Background>();
    auto slot = std::make_shared<Background::Slot>(address, type);
    // The job receives copies of the loader and the entry, so the worker does not depend on
    // loaders_ or entries_, which the main thread may change meanwhile.
    background_->Add({slot, *l, *e});
}

// Finished loads count too, until loadErased or ReleaseAll takes them; zero does not mean that
// everything asked for is cached.
size_t AssetStore::prefetchesPending() const {
    return background_ ? background_->slots.size() : 0;
}

std::optional<std::pair<std::shared_ptr<void>, std::vector<LogLine>>> AssetStore::takePrefetched(
    const std::string& address, std::type_index type) {
    if (!background_) return std::nullopt;
    auto& slots = background_->slots;
    auto it = std::find_if(slots.begin(), slots.end(),
                           [&](const auto& s) { return s->address == address && s->type == type; });
    if (it == slots.end()) return std::nullopt;
    // This copy keeps the slot alive after it is erased from the list.
    std::shared_ptr<Background::Slot> slot = *it;
    slots.erase(it);
    std::unique_lock<std::mutex> lock(background_->mutex);
    // Blocks until the worker is done, including the time the job still spends in the queue. A
    // nullopt from this method means no load was started; a pair with a null asset means it ran
    // and failed.
    background_->finished.wait(lock, [&] { return slot->done; });
    return std::pair{std::move(slot->asset), std::move(slot->log)};
}

void AssetStore::SetRoots(std::vector<std::string> roots) {
    roots_ = std::move(roots);
    // Comes before the catalogues are read again, so that no asset or background load from the old
    // roots is served under an address of the new ones.
    ReleaseAll();
    loadCatalogues();
}

void AssetStore::loadCatalogues() {
    entries_.clear();
    index_.clear();
    for (const auto& r : roots_) readCatalogue(r);
}

// Unlike a catalogue item, an added entry replaces an existing one of the same address. It keeps
// the old position in entries_, so the other indices stay right, and the cached assets are dropped
// so that the next load uses the new entry.
void AssetStore::AddEntry(CatalogEntry entry) {
    auto it = index_.find(entry.address);
    cache_.erase(entry.address);
    if (it != index_.end()) {
        entries_[it->second] = std::move(entry);
        return;
    }
    index_[entry.address] = entries_.size();
    entries_.push_back(std::move(entry));
}

void AssetStore::readCatalogue(const std::string& root) {
    fs::path file = fs::path(root) / "catalog.json";
    std::error_code ec;
    // A root without a catalogue is allowed and passes silently; one that is present but malformed
    // is logged and skipped as a whole.
    if (!fs::exists(file, ec)) return;
    auto text = readFile(file.string(), kMaxCatalogueBytes);
    nlohmann::json doc;
    // Stands when the file could not be read, since Parse, which would replace it, is then not
    // run.
    std::string problem = "it cannot be read";
    bool ok = text && JsonText::Parse(*text, doc, &problem);
    if (ok && !(doc.is_object() && doc.contains("assets") && doc["assets"].is_array())) {
        ok = false;
        problem = "it holds no list of assets";
    }
    if (!ok) {
        Log::Error("AssetStore - catalogue {0} is malformed and was skipped: {1}", file.string(), problem);
        return;
    }
    // The first entry for an address wins within one catalogue as well, so the order of its items
    // matters.
    auto add = [&](CatalogEntry e) {
        if (index_.count(e.address)) return;  // an earlier root wins
        index_[e.address] = entries_.size();
        entries_.push_back(std::move(e));
    };
    for (const auto& item : doc["assets"]) {
        if (!item.is_object()) continue;
        std::string type = textField(item, "type", "text", file);
        std::vector<std::string> labels;
        if (auto l = item.find("labels"); l != item.end() && l->is_array())
            for (const auto& s : *l)
                if (s.is_string()) labels.push_back(s.get<std::string>());
        if (item.contains("folder")) {
            // Every file of the folder (sorted by name), addressed as prefix + stem.
            std::string folder = textField(item, "folder", "", file);
            if (folder.empty()) continue;
            fs::path dir = fs::path(root) / folder;
            std::string prefix = textField(item, "prefix", "", file);
            std::string ext = textField(item, "extension", "", file);
            bool keepExt = boolField(item, "keepExtension", false, file);
            std::vector<fs::path> files;
            // Only files directly in the folder are taken. Errors go to ec, so a folder that
            // cannot be opened adds no entries instead of throwing. The extension is compared with
            // its dot, as in ".csv".
            for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec))
                if (std::error_code kind;
                    it->is_regular_file(kind) && (ext.empty() || it->path().extension() == ext))
                    files.push_back(it->path());
            // Directory order is unspecified; sorting fixes the order of the entries and which
            // file wins when two share a stem: of "a.csv" and "a.txt", both addressed as "a", the
            // first is kept.
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                std::string name = keepExt ? f.filename().string() : f.stem().string();
                add({prefix + name, f.string(), type, labels, item});
            }
            continue;
        }
        std::string address = textField(item, "address", "", file);
        if (address.empty()) continue;
        // An item without "file" gets an empty path; the whole item is stored in the entry, where
        // a loader can read its other fields.
        std::string path =
            item.contains("file") ? (fs::path(root) / textField(item, "file", "", file)).string() : "";
        add({address, path, type, labels, item});
    }
}

// The pointer leads into entries_, so it must not be kept across AddEntry or SetRoots.
const CatalogEntry* AssetStore::Find(const std::string& address) const {
    auto it = index_.find(address);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> AssetStore::GetAddresses(const std::string& label) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (std::find(e.labels.begin(), e.labels.end(), label) != e.labels.end()) out.push_back(e.address);
    return out;
}

// The text is a copy, while the TextAsset behind it is loaded like any other asset.
std::optional<std::string> AssetStore::LoadText(const std::string& address) {
    auto t = Load<TextAsset>(address);
    if (!t) return std::nullopt;
    return t->text;
}

// Gives null after logging the reason when nothing can be loaded. A failure is not cached, so the
// next call tries again.
std::shared_ptr<void> AssetStore::loadErased(const std::string& address, std::type_index type) {
    // One address may be cached as several types (a texture entry as Texture and as Sprite).
    for (auto [c, end] = cache_.equal_range(address); c != end; ++c)
        if (c->second.type == type) return c->second.asset;
    const CatalogEntry* e = Find(address);
    if (!e) {
        std::string part;
        auto [container, sub] = findSubAsset(address, type, part);
        if (!container || !sub) {
            Log::Error("AssetStore - address {0} is not in the catalogue", address);
            return nullptr;
        }
        std::shared_ptr<void> asset = (*sub)(*this, *container, part);
        if (!asset) {
            Log::Error("AssetStore - loading {0} from {1} failed", address, container->path);
            return nullptr;
        }
        // The part is cached under its full address, brackets included, so releasing the
        // container's address leaves it in place.
        cache_.emplace(address, Cached{type, asset});
        return asset;
    }
    std::shared_ptr<void> asset;
    // A background load still under way is waited for rather than repeated. If it failed, the null
    // asset falls through to the error below without a second attempt.
    if (auto taken = takePrefetched(address, type)) {
        for (const LogLine& line : taken->second) Log::Write(line.level, line.text);
        asset = std::move(taken->first);
    } else {
        const Loader* l = findLoader(loaderTypeFor(*e, type), type);
        if (!l) {
            Log::Error("AssetStore - {0} of type {1} cannot load as the asked type", address, e->type);
            return nullptr;
        }
        asset = (*l)(*e);
    }
    if (!asset) {
        Log::Error("AssetStore - loading {0} from {1} failed", address, e->path);
        return nullptr;
    }
    cache_.emplace(address, Cached{type, asset});
    return asset;
}

std::string AssetStore::loaderTypeFor(const CatalogEntry& e, std::type_index type) const {
    // Text-like files ("csv", "asset", ...) all read as text when asked for as text.
    if (type == std::type_index(typeid(TextAsset))) return "text";
    if (type == std::type_index(typeid(JsonAsset))) return "json";
    return e.type;
}

// Follows the same lookup as loadErased but reads no file, so true means that a fitting loader
// exists, not that the load will succeed.
bool AssetStore::canLoadAs(const std::string& address, std::type_index type) const {
    const CatalogEntry* e = Find(address);
    if (!e) {
        std::string part;
        auto [container, sub] = findSubAsset(address, type, part);
        return container && sub;
    }
    return findLoader(loaderTypeFor(*e, type), type) != nullptr;
}

namespace {
// Replaces the entry for type `t` in a per-type list, or appends one.
template <class List, class Fn>
void upsertByType(List& list, std::type_index t, Fn fn) {
    for (auto& l : list)
        if (l.type == t) {
            l.fn = std::move(fn);
            return;
        }
    list.push_back({t, std::move(fn)});
}
}  // namespace

void AssetStore::addLoader(const std::string& type, std::type_index t, Loader fn) {
    upsertByType(loaders_[type], t, std::move(fn));
    // A loader registered anew has not said it may run off the main thread.
    backgroundLoaders_.erase(std::remove_if(backgroundLoaders_.begin(), backgroundLoaders_.end(),
                                            [&](const auto& a) { return a.first == type && a.second == t; }),
                             backgroundLoaders_.end());
}

void AssetStore::addSubLoader(const std::string& containerType, std::type_index t, SubLoader fn) {
    upsertByType(subLoaders_[containerType], t, std::move(fn));
}

// The name alone is not enough: one type name may have several loaders, each producing a different
// C++ type.
const AssetStore::Loader* AssetStore::findLoader(const std::string& type, std::type_index t) const {
    auto it = loaders_.find(type);
    if (it == loaders_.end()) return nullptr;
    for (const auto& l : it->second)
        if (l.type == t) return &l.fn;
    return nullptr;
}

std::pair<const CatalogEntry*, const AssetStore::SubLoader*> AssetStore::findSubAsset(
    const std::string& address, std::type_index t, std::string& name) const {
    size_t open = address.rfind('[');
    // There must be a container before the bracket, at least one character inside and a closing
    // bracket at the end. In "SpriteAtlas/UICommon.spriteatlas[Icon_Jewel]" the bracket is at 32
    // of 44 characters, so the name is the 10 characters from 33 on.
    if (open == std::string::npos || open == 0 || address.size() < open + 3 || address.back() != ']')
        return {nullptr, nullptr};
    const CatalogEntry* container = Find(address.substr(0, open));
    if (!container) return {nullptr, nullptr};
    auto it = subLoaders_.find(container->type);
    // The container is returned even without a loader for its parts; callers need both pointers to
    // be set.
    if (it == subLoaders_.end()) return {container, nullptr};
    name = address.substr(open + 1, address.size() - open - 2);
    for (const auto& l : it->second)
        if (l.type == t) return {container, &l.fn};
    return {container, nullptr};
}

// Drops the address in every type it was cached as. Assets still held elsewhere live on, but the
// next load makes a new object. A background load for the address is not affected.
void AssetStore::Release(const std::string& address) {
    cache_.erase(address);
}
void AssetStore::ReleaseAll() {
    cache_.clear();
    // Background loads read the old roots' files: they are waited for and dropped.
    if (background_)
        while (!background_->slots.empty()) {
            // Holding the slot here keeps its address valid while takePrefetched, which gets it by
            // reference, removes the slot from the list. That removal is also what ends the loop.
            auto slot = background_->slots.front();
            takePrefetched(slot->address, slot->type);
        }
}

std::vector<std::string> AssetStore::TemplateAddresses(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& [address, builder] : templates_)
        if (address.starts_with(prefix)) out.push_back(address);
    // Sorted so that the result does not depend on the order in which the registry is walked.
    std::sort(out.begin(), out.end());
    return out;
}

void AssetStore::RegisterTemplate(const std::string& address, TemplateBuilder builder) {
    templates_[address] = std::move(builder);
}

GameObject* AssetStore::Instantiate(const std::string& address, Transform* parent) {
    auto it = templates_.find(address);
    if (it == templates_.end() || !it->second) {
        Log::Error("AssetStore - template {0} is not registered", address);
        return nullptr;
    }
    auto builder = it->second;  // a builder may register templates itself
    return builder(parent);
}

int AssetStore::queuedFrame() {
    return Time::frameCount();
}

void AssetStore::PreUpdate() {
    if (pending_.empty()) return;
    int frame = Time::frameCount();
    std::vector<Pending> due;
    std::vector<Pending> later;
    // Only requests from earlier frames are due: one stamped with frame 10 stays queued through
    // frame 10 and runs at the first call in a later frame. Both lists keep the queue's order.
    for (auto& p : pending_) (p.frame < frame ? due : later).push_back(std::move(p));
    // The queue is put back before anything runs, so a request queued by a running one lands in
    // pending_ without disturbing the loop over due.
    pending_ = std::move(later);
    for (auto& p : due) p.run();
}

}  // namespace engine
