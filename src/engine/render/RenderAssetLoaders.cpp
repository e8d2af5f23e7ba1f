/*
 * Teaches an AssetStore to turn catalogue entries into textures, sprites and sprite atlases.
 * Register ties each loader to a pair of C++ type and catalogue type name, so one picture entry
 * can be asked for as a Texture or as a Sprite. Sprites build on the texture loader and then take
 * their shape from the entry's options. A loader that fails returns null, and a sprite inside an
 * atlas is found by loading the atlas through the store first.
 */
#include "engine/render/RenderAssetLoaders.h"

#include <filesystem>

#include "engine/assets/AssetStore.h"
#include "engine/core/FileText.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/internal/JsonRead.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// A picture's pixels are read when it is first drawn (ImageFile::Open): making its sprite costs
// only its header.
std::shared_ptr<Texture> loadTexture(const CatalogEntry& e) {
    auto tex = ImageFile::Open(e.path);
    if (tex && detail::JsonString(e.options, "filter") == "point") tex->filter = FilterMode::Point;
    return tex;
}

// A picture that could not be opened gives a null sprite, so SpriteFromEntry is not called without
// a texture.
std::shared_ptr<Sprite> loadSprite(const CatalogEntry& e) {
    auto tex = loadTexture(e);
    return tex ? RenderAssetLoaders::SpriteFromEntry(e, std::move(tex)) : nullptr;
}

// An atlas description lists a few hundred sprites at most.
constexpr size_t kMaxAtlasBytes = 4u << 20;

std::shared_ptr<SpriteAtlas> loadAtlas(const CatalogEntry& e) {
    FileText::Result file = FileText::Read(e.path, kMaxAtlasBytes);
    if (!file.ok()) {
        Log::Error("SpriteAtlas - {0} could not be read: {1}", e.path,
                   file.status == FileText::Status::Missing ? "it is missing" : file.problem);
        return nullptr;
    }
    nlohmann::json doc;
    std::string problem;
    // Valid JSON that is not an object, such as an array, is refused too; `problem` may then be
    // empty and the message ends without a detail.
    if (!JsonText::Parse(file.text, doc, &problem) || !doc.is_object()) {
        Log::Error("SpriteAtlas - {0} is not a JSON object{1}", e.path,
                   problem.empty() ? "" : ": " + problem);
        return nullptr;
    }
    fs::path json(e.path);
    // The picture is looked up beside the JSON file, not in the working directory. Without an
    // "image" field, "ui/icons.json" uses "ui/icons.png".
    std::string imageName = detail::JsonString(doc, "image", json.stem().string() + ".png");
    auto image = ImageFile::Load((json.parent_path() / imageName).string());
    if (!image) return nullptr;
    // The name comes from the catalogue address, not the file path, so it follows what callers ask
    // for: "ui/icons" gives "icons".
    return SpriteAtlas::FromJson(doc, std::move(image), fs::path(e.address).stem().string());
}
}  // namespace

std::shared_ptr<Sprite> RenderAssetLoaders::SpriteFromEntry(const CatalogEntry& e,
                                                            std::shared_ptr<Texture> texture) {
    // These defaults stand for an entry without the fields: a centred pivot and no border.
    float pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0};
    detail::JsonNumbers(e.options, "pivot", pivot);
    detail::JsonNumbers(e.options, "border", border);
    float ppu = detail::JsonNumber(e.options, "ppu", 100.f);
    // Sprite size in world units is pixels divided by this value, so zero or a negative number is
    // replaced: at 100, a picture 200 pixels wide covers 2 units.
    if (ppu <= 0.f) {
        Log::Warning("AssetStore - {0} has pixels per unit {1}; using 100", e.address, ppu);
        ppu = 100.f;
    }
    auto sprite = Sprite::FromTexture(std::move(texture), ppu, {pivot[0], pivot[1]});
    sprite->name = fs::path(e.address).stem().string();
    sprite->border = {border[0], border[1], border[2], border[3]};
    return sprite;
}

// Both picture type names get both loaders, and background loading is allowed per pair as well. A
// new pair therefore needs its own line in each group.
void RenderAssetLoaders::Register(AssetStore& store) {
    store.RegisterLoader<Texture>("texture", loadTexture);
    store.RegisterLoader<Sprite>("texture", loadSprite);
    store.RegisterLoader<Sprite>("sprite", loadSprite);
    store.RegisterLoader<Texture>("sprite", loadTexture);
    store.RegisterLoader<SpriteAtlas>("spriteatlas", loadAtlas);
    // Pictures only read and decode files: they may load off the main thread. The image
    // library's decoders are readied here, on the main thread, before any thread uses them.
    ImageFile::Prepare();
    store.AllowBackgroundLoad<Texture>("texture");
    store.AllowBackgroundLoad<Sprite>("texture");
    store.AllowBackgroundLoad<Sprite>("sprite");
    store.AllowBackgroundLoad<Texture>("sprite");
    store.AllowBackgroundLoad<SpriteAtlas>("spriteatlas");
    store.RegisterSubAssetLoader<Sprite>("spriteatlas",
                                         [](AssetStore& s, const CatalogEntry& atlasEntry,
                                            const std::string& name) -> std::shared_ptr<Sprite> {
                                             // Goes through the store it is given, by the atlas's
                                             // address, instead of calling loadAtlas directly. A
                                             // failed atlas returns null without another message
                                             // here; only a missing sprite name is logged.
                                             auto atlas = s.Load<SpriteAtlas>(atlasEntry.address);
                                             if (!atlas) return nullptr;
                                             auto sprite = atlas->GetSprite(name);
                                             if (!sprite)
                                                 Log::Error("SpriteAtlas - {0} has no sprite named {1}",
                                                            atlasEntry.address, name);
                                             return sprite;
                                         });
}

}  // namespace engine
