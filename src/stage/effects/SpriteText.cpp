/*
 * Draws a whole number as a row of digit sprites centred on the object. SetText turns the value
 * into decimal text, asks rendererAt for one child per digit and takes each picture from
 * SpriteTextData; hideFrom then switches off the children left from a longer number. Children are
 * kept and reused.
 */
#include "stage/effects/SpriteText.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/effects/SpriteTextData.h"

engine::SpriteRenderer* SpriteText::rendererAt(size_t i) {
    while (rendererList.size() <= i) {
        auto* go = engine::GameObject::Create(std::to_string(rendererList.size()), transform());
        go->transform()->SetLocalScale({1, 1, 1});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSortingLayerName(sortingLayerName);
        rendererList.emplace_back(r);
    }
    // Null when this slot's child has been destroyed, since only a weak reference is kept; SetText
    // skips such a slot.
    return rendererList[i].get();
}

void SpriteText::hideFrom(size_t first) {
    for (size_t i = first; i < rendererList.size(); ++i)
        if (auto* r = rendererList[i].get()) r->gameObject()->SetActive(false);
}

void SpriteText::SetText(int value, int cutline, float scale, int order) {
    if (value <= cutline) {
        hideFrom(0);
        m_shown = 0;
        return;
    }
    std::string digits = std::to_string(value);
    const int n = static_cast<int>(digits.size());
    const float w = 14.f * scale;
    // At scale 1 two digits give b = -14 and offsets -7 and 7; three digits give -14, 0 and 14.
    const float b = -w * static_cast<float>(n / 2);
    for (int i = 0; i < n; ++i) {
        engine::SpriteRenderer* r = rendererAt(static_cast<size_t>(i));
        if (!r) continue;
        r->gameObject()->SetActive(true);
        r->sprite =
            SpriteTextData::GetSprite(digits[static_cast<size_t>(i)] - '0', SpriteTextData::Type::GAME);
        r->SetSortingOrder(order);
        float x = (n % 2 == 1) ? (b + w * static_cast<float>(i)) : (b + w / 2.f + w * static_cast<float>(i));
        // The offset is in world units from the text's position, so a text that is itself
        // scaled (the rising score, at 1.6) keeps the pitch `scale` asks for.
        r->transform()->SetPosition(transform()->position() + engine::Vector3{x * 0.01f, 0.f, 0.f});
    }
    hideFrom(static_cast<size_t>(n));
    m_shown = n;
}
