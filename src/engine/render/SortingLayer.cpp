/*
 * Keeps one process-wide list of sorting layers and translates between a layer's name, its ID and
 * its position in that list. Register builds a checked list and swaps it in whole, while the
 * lookups scan the current list from the front. Lookups that find nothing fall back to the entry
 * with ID 0, and those by name also log the miss.
 */
#include "engine/render/SortingLayer.h"

#include <mutex>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kDefaultId = 0;

// IDs are stable across versions of the list; only the order decides drawing.
std::vector<SortingLayer::Info>& registered() {
    static std::vector<SortingLayer::Info> layers = {{"Default", kDefaultId}};
    return layers;
}

int indexOfId(int id) {
    for (size_t i = 0; i < registered().size(); ++i)
        if (registered()[i].id == id) return static_cast<int>(i);
    return -1;
}

int indexOfName(std::string_view name) {
    for (size_t i = 0; i < registered().size(); ++i)
        if (registered()[i].name == name) return static_cast<int>(i);
    return -1;
}

// The set remembers names for the life of the process, so a lookup repeated each frame logs a bad
// name once. The mutex guards only this set, not the layer list.
void reportUnknown(std::string_view name) {
    static std::mutex m;
    static std::set<std::string, std::less<>> reported;
    std::lock_guard lock(m);
    if (reported.insert(std::string(name)).second)
        Log::Warning("SortingLayer - unknown sorting layer '{0}', using Default", name);
}
}  // namespace

void SortingLayer::Register(std::vector<Info> ordered) {
    std::vector<Info> out;
    // A clash in either name or ID refuses the entry, so the first of two duplicates wins.
    auto known = [&out](const Info& i) {
        for (const Info& o : out)
            if (o.name == i.name || o.id == i.id) return true;
        return false;
    };
    bool hasDefault = false;
    for (const Info& i : ordered) hasDefault = hasDefault || i.id == kDefaultId;
    // Added before the caller's entries, so {Block 1, Ball 2} becomes Default, Block, Ball with
    // values 0, 1, 2.
    if (!hasDefault) out.push_back({"Default", kDefaultId});
    for (Info& i : ordered) {
        if (i.name.empty() || known(i)) {
            Log::Error("SortingLayer - layer '{0}' ({1}) refused: names and IDs are unique", i.name, i.id);
            continue;
        }
        out.push_back(std::move(i));
    }
    registered() = std::move(out);
}

const std::vector<SortingLayer::Info>& SortingLayer::layers() {
    return registered();
}

int SortingLayer::NameToID(std::string_view name) {
    int i = indexOfName(name);
    if (i < 0) {
        reportUnknown(name);
        return kDefaultId;
    }
    return registered()[static_cast<size_t>(i)].id;
}

// The reference points into the current list, so it must not be kept across a call to Register.
const std::string& SortingLayer::IDToName(int id) {
    int i = indexOfId(id);
    return registered()[static_cast<size_t>(i < 0 ? indexOfId(kDefaultId) : i)].name;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    int i = indexOfName(name);
    if (i < 0) {
        reportUnknown(name);
        return indexOfId(kDefaultId);
    }
    return i;
}

int SortingLayer::GetLayerValueFromID(int id) {
    int i = indexOfId(id);
    return i < 0 ? indexOfId(kDefaultId) : i;
}

bool SortingLayer::IsValid(int id) {
    return indexOfId(id) >= 0;
}

}  // namespace engine
