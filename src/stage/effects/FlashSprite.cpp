/*
 * Fades and scales a sprite from its start to its end values, restarting on every enable; Update
 * stops touching the sprite once the duration is reached.
 */
#include "stage/effects/FlashSprite.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

void FlashSprite::OnEnable() {
    if (!m_renderer) m_renderer = GetComponent<engine::SpriteRenderer>();
    m_elapsed = 0.f;
    apply();
}

void FlashSprite::Update() {
    if (m_elapsed >= duration) return;
    m_elapsed = std::min(duration, m_elapsed + engine::Time::deltaTime());
    apply();
}

void FlashSprite::apply() {
    const float u = std::clamp(progress(), 0.f, 1.f);
    // Halfway through, u = 0.5 gives an ease of 0.75, leaving a quarter of fromAlpha.
    const float ease = 1.f - (1.f - u) * (1.f - u);  // quick at first, gentle at the end
    if (engine::SpriteRenderer* r = m_renderer.get()) r->color.a = fromAlpha * (1.f - ease);
    transform()->SetLocalScale(fromScale + (toScale - fromScale) * ease);
}
