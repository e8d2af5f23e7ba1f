/*
 * Creates rects and hangs graphics on them. Box and Centred both go through placed, differing in
 * anchor and in the sign of y. The returned rect is then handed to AddImage or AddLabel, which use
 * it without a null check and return the new component for further tuning.
 */
#include "engine/ui/UIKit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::UIKit {

namespace {
// Long words shrink to their box down to half the label's size, never under this.
constexpr int kSmallestBestFit = 12;

// Coinciding anchors make the size delta the rect's full size, and a pivot equal to them makes the
// position run from that point of the parent to the same point of the rect.
RectTransform* placed(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                      bool active) {
    RectTransform* rt = RectTransform::Create(name, parent, active);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}
}  // namespace

RectTransform* Box(const std::string& name, Transform* parent, float x, float y, float w, float h,
                   bool active) {
    // Local y grows upwards, so a box 20 below the top is placed at -20.
    return placed(name, parent, {0.f, 1.f}, {x, -y}, {w, h}, active);
}

RectTransform* Centred(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    return placed(name, parent, {0.5f, 0.5f}, {x, y}, {w, h}, true);
}

Image* AddImage(RectTransform* rt, std::shared_ptr<Sprite> sprite, Color color, bool sliced, bool catches) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    img->color = color;
    img->raycastTarget = catches;
    return img;
}

Text* AddLabel(RectTransform* rt, const std::string& text, int size, Color color, TextAnchor align,
               bool bold) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->bold = bold;
    t->raycastTarget = false;
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = size;
    // Size 40 may shrink to 20, while size 20 stops at 12 because its half, 10, is under the
    // floor.
    t->resizeTextMinSize = std::max(kSmallestBestFit, size / 2);
    return t;
}

}  // namespace engine::UIKit
