/*
 * Lays out a plus sign and digits as centred sprites, then lifts the whole object in a coroutine
 * that deactivates it at the end. Each new value restarts the rise from the current position, so
 * the caller has to place the object before showing it again.
 */
#include "stage/effects/AddText.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/effects/SpriteTextData.h"

void AddText::OnEnable() {
    transform()->SetLocalScale({1.5f, 1.5f, 1.f});
    engine::Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition({p.x, p.y, -0.1f});
}

void AddText::SetText(int value) {
    if (value < 0) return;
    std::string digits = std::to_string(value);
    const int n = static_cast<int>(digits.size()) + 1;  // the plus sign first
    // Spacing is 14 units, scaled by 0.01 below. Three glyphs ("+25") sit at -14, 0 and 14; an
    // even count is shifted by half a step, so "+5" sits at -7 and 7.
    const float x0 = -14.f * static_cast<float>(n / 2);
    for (int i = 0; i < n; ++i) {
        engine::SpriteRenderer* r = rendererAt(static_cast<size_t>(i));
        if (!r) continue;
        r->gameObject()->SetActive(true);
        int glyph = i == 0 ? 10 : digits[static_cast<size_t>(i - 1)] - '0';
        r->sprite = SpriteTextData::GetSprite(glyph, SpriteTextData::Type::GAME);
        r->SetSortingOrder(5);
        float x =
            (n % 2 == 1) ? (x0 + 14.f * static_cast<float>(i)) : (x0 + 7.f + 14.f * static_cast<float>(i));
        r->transform()->SetLocalPosition({x * 0.01f, 0.f, 0.f});
    }
    hideFrom(static_cast<size_t>(n));
    m_shown = n;
    // Without this, two rises would move the text at once and the older one would hide it too
    // early.
    StopAllCoroutines();
    if (gameObject()->activeInHierarchy()) StartCoroutine(rise());
}

engine::Routine AddText::rise() {
    for (int i = 0; i < 30; ++i) {
        transform()->Translate({0.f, 0.025f, 0.f});
        co_await engine::WaitForSeconds(0.016666668f);
    }
    gameObject()->SetActive(false);
}
