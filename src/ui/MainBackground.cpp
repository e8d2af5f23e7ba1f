/*
 * Paints four world sprites in a period's colours, scrolls two of them by texture offset and
 * copies the parent canvas's sorting onto all four. A renderer whose weak reference gives null is
 * skipped, so the others still update.
 */
#include "ui/MainBackground.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

namespace {
void tint(const engine::Weak<engine::SpriteRenderer>& r, engine::Color c) {
    if (engine::SpriteRenderer* s = r.get()) s->color = c;
}
void scroll(const engine::Weak<engine::SpriteRenderer>& r, float offset) {
    if (engine::SpriteRenderer* s = r.get()) s->textureOffset.x = offset;
}
}  // namespace

void MainBackground::ApplyColors(int period) {
    // `period` indexes the colour tables directly, so it must be a valid index; a negative value
    // would become a huge one in this cast.
    const auto p = static_cast<size_t>(period);
    tint(m_backgroundRenderer, COLOR_BACKGROUND[p]);
    tint(m_underRenderer, COLOR_BUILDING[p]);
    tint(m_frontRenderer, COLOR_BUILDING[p]);
    tint(m_backRenderer, backColor(period));
}

void MainBackground::ApplyOffsets(float back, float front) {
    scroll(m_backRenderer, back);
    scroll(m_frontRenderer, front);
}

void MainBackground::LateUpdate() {
    // The canvas is looked up on each call, so a new parent or sorting order is followed; without
    // a canvas the renderers keep the sorting they had.
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    for (const auto* r : {&m_backgroundRenderer, &m_underRenderer, &m_backRenderer, &m_frontRenderer})
        if (engine::SpriteRenderer* s = r->get()) {
            if (s->sortingLayerName() != canvas->sortingLayerName())
                s->SetSortingLayerName(canvas->sortingLayerName());
            s->SetSortingOrder(canvas->sortingOrder());
        }
}
