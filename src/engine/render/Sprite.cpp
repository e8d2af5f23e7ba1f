/*
 * Wraps a whole texture in a new sprite, taking its name and pixel size from the texture.
 */
#include "engine/render/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                            Vector2 pivot) {
    auto s = std::make_shared<Sprite>();
    // A null texture gives an empty sprite, not a null pointer.
    if (!texture) return s;
    s->name = texture->name();
    s->rect = {0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    // Moved last because the lines above still read the texture.
    s->texture = std::move(texture);
    return s;
}

}  // namespace engine
