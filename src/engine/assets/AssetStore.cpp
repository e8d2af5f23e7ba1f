#include "engine/assets/AssetStore.h"

#include "engine/assets/AssetRoots.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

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
    RenderAssetLoaders::Register(*this);
    AudioClip::RegisterAssetLoader(*this);
    loadCatalogues();
}

AssetStore::~AssetStore() = default;

void AssetStore::SetRoots(std::vector<std::string> roots) {
    roots_ = std::move(roots);
    ReleaseAll();
    loadCatalogues();
}

void AssetStore::loadCatalogues() {
    entries_.clear();
    index_.clear();
    for (const auto& r : roots_) readCatalogue(r);
}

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
    if (!fs::exists(file, ec)) return;
    auto text = readFile(file.string(), kMaxCatalogueBytes);
    nlohmann::json doc;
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
            for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec))
                if (std::error_code kind;
                    it->is_regular_file(kind) && (ext.empty() || it->path().extension() == ext))
                    files.push_back(it->path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                std::string name = keepExt ? f.filename().string() : f.stem().string();
                add({prefix + name, f.string(), type, labels, item});
            }
            continue;
        }
        std::string address = textField(item, "address", "", file);
        if (address.empty()) continue;
        std::string path =
            item.contains("file") ? (fs::path(root) / textField(item, "file", "", file)).string() : "";
        add({address, path, type, labels, item});
    }
}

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

std::optional<std::string> AssetStore::LoadText(const std::string& address) {
    auto t = Load<TextAsset>(address);
    if (!t) return std::nullopt;
    return t->text;
}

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
        cache_.emplace(address, Cached{type, asset});
        return asset;
    }
    const Loader* l = findLoader(loaderTypeFor(*e, type), type);
    if (!l) {
        Log::Error("AssetStore - {0} of type {1} cannot load as the asked type", address, e->type);
        return nullptr;
    }
    std::shared_ptr<void> asset = (*l)(*e);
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
}

void AssetStore::addSubLoader(const std::string& containerType, std::type_index t, SubLoader fn) {
    upsertByType(subLoaders_[containerType], t, std::move(fn));
}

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
    if (open == std::string::npos || open == 0 || address.size() < open + 3 || address.back() != ']')
        return {nullptr, nullptr};
    const CatalogEntry* container = Find(address.substr(0, open));
    if (!container) return {nullptr, nullptr};
    auto it = subLoaders_.find(container->type);
    if (it == subLoaders_.end()) return {container, nullptr};
    name = address.substr(open + 1, address.size() - open - 2);
    for (const auto& l : it->second)
        if (l.type == t) return {container, &l.fn};
    return {container, nullptr};
}

void AssetStore::Release(const std::string& address) {
    cache_.erase(address);
}
void AssetStore::ReleaseAll() {
    cache_.clear();
}

std::vector<std::string> AssetStore::TemplateAddresses(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& [address, builder] : templates_)
        if (address.starts_with(prefix)) out.push_back(address);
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
    for (auto& p : pending_) (p.frame < frame ? due : later).push_back(std::move(p));
    pending_ = std::move(later);
    for (auto& p : due) p.run();
}

}  // namespace engine
