/*
 * Hands out digit pictures by number and text type, loading them from sprite atlases when first
 * asked. GetSprite finds the scene's component through Instance, looks for the type's package and
 * lets fill build it if it is missing or empty. Later calls read the cached spriteList.
 */
#include "stage/effects/SpriteTextData.h"

#include <string>

#include "app/AddressableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Weak.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

namespace {
engine::Weak<SpriteTextData> g_instance;
}

SpriteTextData* SpriteTextData::Instance() {
    // The weak reference reads as null once the component is destroyed, so a new scene's component
    // is found by a fresh search.
    if (SpriteTextData* s = g_instance.get()) return s;
    SpriteTextData* found = engine::FindObjectOfType<SpriteTextData>(true);
    g_instance = found;
    return found;
}

void SpriteTextData::fill(Type type) {
    SpriteEntry* entry = nullptr;
    for (auto& s : spriteList)
        if (s.type == type) entry = &s;
    if (!entry) {
        spriteList.push_back({type, {}});
        entry = &spriteList.back();
    }
    entry->sprites.clear();
    AddressableManager* am = AddressableManager::Instance();
    for (const auto& a : atlasList) {
        if (a.type != type || !am) continue;
        auto atlas = am->GetObject<engine::SpriteAtlas>(a.atlas);
        if (!atlas) continue;
        for (int i = 0; i < atlas->spriteCount(); ++i)
            entry->sprites.push_back(atlas->GetSprite(std::to_string(i)));
    }
}

void SpriteTextData::AtlasToSprite() {
    for (const auto& a : atlasList) fill(a.type);
}

std::shared_ptr<engine::Sprite> SpriteTextData::GetSprite(int value, Type type) {
    if (value > 10 || value < 0) {
        engine::Log::Error("Text Error");
        return nullptr;
    }
    SpriteTextData* self = Instance();
    if (!self) return nullptr;
    SpriteEntry* entry = nullptr;
    for (auto& s : self->spriteList)
        if (s.type == type) entry = &s;
    if (!entry || entry->sprites.empty()) {
        // fill may append to spriteList and so move its elements, which is why the entry is looked
        // up again afterwards.
        self->fill(type);
        for (auto& s : self->spriteList)
            if (s.type == type) entry = &s;
    }
    if (!entry || value >= static_cast<int>(entry->sprites.size())) return nullptr;
    return entry->sprites[static_cast<size_t>(value)];
}
