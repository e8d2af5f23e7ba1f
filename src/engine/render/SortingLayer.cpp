#include "engine/render/SortingLayer.h"

#include <mutex>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kDefaultId = 0;

// IDs are stable across versions of the list; only the order decides drawing.
const std::vector<SortingLayer::Info> kLayers = {
    {"Background", 1}, {"Default", kDefaultId}, {"Block", 2}, {"Object", 3},
    {"Ball", 4},       {"Effect", 5},           {"UI", 6},
};

int indexOfId(int id) {
    for (size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i].id == id) return static_cast<int>(i);
    return -1;
}

int indexOfName(std::string_view name) {
    for (size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i].name == name) return static_cast<int>(i);
    return -1;
}

void reportUnknown(std::string_view name) {
    static std::mutex m;
    static std::set<std::string, std::less<>> reported;
    std::lock_guard lock(m);
    if (reported.insert(std::string(name)).second)
        Log::Warning("SortingLayer - unknown sorting layer '{0}', using Default", name);
}
}  // namespace

const std::vector<SortingLayer::Info>& SortingLayer::layers() {
    return kLayers;
}

int SortingLayer::NameToID(std::string_view name) {
    int i = indexOfName(name);
    if (i < 0) {
        reportUnknown(name);
        return kDefaultId;
    }
    return kLayers[static_cast<size_t>(i)].id;
}

const std::string& SortingLayer::IDToName(int id) {
    int i = indexOfId(id);
    return kLayers[static_cast<size_t>(i < 0 ? indexOfId(kDefaultId) : i)].name;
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
