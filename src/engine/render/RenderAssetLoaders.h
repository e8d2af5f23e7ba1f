#pragma once
// The asset types of the renderer, registered in every AssetStore:
//   "texture"     a PNG as Texture, or as a Sprite of the whole image
//   "sprite"      a PNG as a Sprite of the whole image (or as its Texture)
//   "spriteatlas" a JSON atlas (see SpriteAtlas.h) as SpriteAtlas; "Address[name]" loads one
//                 of its sprites as a Sprite
// Optional catalogue fields of texture and sprite entries: "pivot": [x, y] (0..1 from the
// bottom-left, default centre), "ppu": pixels per unit (default 100), "border": [l, b, r, t]
// (pixels), "filter": "bilinear" (default) or "point".

#include <memory>

#include "engine/render/Sprite.h"

namespace engine {

class AssetStore;
struct CatalogEntry;

class RenderAssetLoaders {
  public:
    static void Register(AssetStore& store);
    /// A whole-image sprite of `texture` shaped by the entry's optional fields.
    static std::shared_ptr<Sprite> SpriteFromEntry(const CatalogEntry& entry,
                                                   std::shared_ptr<Texture> texture);
};

}  // namespace engine
