/*
 * Paints four raw images in a period's colours and scrolls the back and front ones through their
 * texture rectangles, skipping an image whose weak reference gives null.
 */
#include "ui/MainBackground_Raw.h"

#include "engine/ui/RawImage.h"

namespace {
void tint(const engine::Weak<engine::RawImage>& r, engine::Color c) {
    if (engine::RawImage* i = r.get()) i->color = c;
}
void scroll(const engine::Weak<engine::RawImage>& r, float offset) {
    if (engine::RawImage* i = r.get()) i->uvRect.x = offset;
}
}  // namespace

void MainBackground_Raw::ApplyColors(int period) {
    // The cast value indexes the colour tables directly, so `period` must be a valid index.
    const auto p = static_cast<size_t>(period);
    tint(m_backgroundImage, COLOR_BACKGROUND[p]);
    tint(m_frontImage, COLOR_BUILDING[p]);
    tint(m_staticImage, COLOR_BUILDING[p]);
    tint(m_backImage, backColor(period));
}

void MainBackground_Raw::ApplyOffsets(float back, float front) {
    scroll(m_backImage, back);
    scroll(m_frontImage, front);
}
