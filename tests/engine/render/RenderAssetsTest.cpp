// Textures, sprites and atlases loaded from real PNG and JSON files through the asset store.

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/SpriteAtlas.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
// Writes a small set of asset files before each test and points the app's store at them. The
// catalogue maps addresses to files, so the single ball.png serves three addresses with different
// types and options.
class RenderAssetsTest : public EngineTest {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its images.
        ASSERT_TRUE(
            ImageFile::SavePng(*ProceduralTexture::Solid(64, 32, Color::red()), dir.file("ball.png")));
        ASSERT_TRUE(ImageFile::SavePng(*ProceduralTexture::Solid(60, 20, Color::green()),
                                       dir.file("ui/UICommon.png")));
        // The image name is relative to the JSON's own folder. The top-level ppu of 50 is the
        // default that btn overrides with 200. Two entries are bad on purpose: "outside" spans x
        // 50 to 90 in an image 60 wide, and the last has no name.
        dir.Write("ui/UICommon.json", R"({"image": "UICommon.png", "ppu": 50, "sprites": [
            {"name": "0", "rect": [0, 0, 20, 20]},
            {"name": "btn", "rect": [20, 0, 40, 20], "pivot": [0, 1], "border": [4, 4, 4, 4], "ppu": 200},
            {"name": "outside", "rect": [50, 0, 40, 20]},
            {"rect": [0, 0, 1, 1]}
        ]})");
        // Has no PNG signature, so loading its sprite fails outright, unlike cut.png, which loads
        // from its header and fails only when decoded.
        dir.Write("broken.png", "not a png");
        // A PNG header (signature, IHDR of 8 x 4) with nothing decodable after it.
        dir.Write("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x04\x08\x06", 26));
        dir.Write("catalog.json", R"({"assets": [
            {"address": "Sprite/Ball/ball_01.png", "file": "ball.png", "type": "sprite"},
            {"address": "Sprite/Ball/ball_big.png", "file": "ball.png", "type": "sprite",
             "pivot": [0.5, 0], "ppu": 32, "border": [1, 2, 3, 4], "filter": "point"},
            {"address": "Texture/ball", "file": "ball.png", "type": "texture"},
            {"address": "Sprite/broken.png", "file": "broken.png", "type": "sprite"},
            {"address": "Sprite/cut.png", "file": "cut.png", "type": "sprite"},
            {"address": "SpriteAtlas/UICommon.spriteatlas", "file": "ui/UICommon.json", "type": "spriteatlas"}
        ]})");
        // Comes last, so the catalogue and the files it names are on disk before the store is
        // pointed at them.
        app.assets().SetRoots({dir.path()});
    }
    // gtest builds a new fixture object for each test, so no test sees another's folder.
    TempDir dir;
};
}  // namespace

TEST_F(RenderAssetsTest, SpritesTakeTheWholeImageWithCatalogueOptions) {
    auto& store = app.assets();
    auto plain = store.Load<Sprite>("Sprite/Ball/ball_01.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rect, (Rect{0, 0, 64, 32}));
    // This entry gives no options, so the defaults show: pivot in the centre and 100 pixels per
    // unit.
    EXPECT_EQ(plain->pivot, (Vector2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(plain->pixelsPerUnit, 100.f);
    EXPECT_EQ(plain->texture->pixels()[0], 255);

    auto big = store.Load<Sprite>("Sprite/Ball/ball_big.png");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pivot, (Vector2{0.5f, 0.f}));
    // 64 pixels at 32 per unit make 2 units.
    EXPECT_FLOAT_EQ(big->size().x, 2.f);
    EXPECT_EQ(big->border, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(big->texture->filter, FilterMode::Point);

    // A texture entry loads as a texture or as a whole-image sprite.
    EXPECT_TRUE(store.Load<Texture>("Texture/ball"));
    EXPECT_TRUE(store.CanLoadAs<Sprite>("Texture/ball"));
    EXPECT_TRUE(store.Load<Sprite>("Texture/ball"));

    LogCapture log;
    EXPECT_FALSE(store.Load<Sprite>("Sprite/broken.png"));
    EXPECT_TRUE(log.Contains("broken.png"));
}

// A picture is read when it is first drawn: loading its sprite reads only the file's header.
TEST_F(RenderAssetsTest, PicturesAreReadWhenFirstAskedForAndACutFileIsBlankWithOneLogLine) {
    auto& store = app.assets();
    auto ball = store.Load<Sprite>("Sprite/Ball/ball_01.png");
    ASSERT_TRUE(ball);
    // Has to be checked before pixels() is called below, because that call does the decoding.
    EXPECT_FALSE(ball->texture->decoded());
    EXPECT_EQ(ball->texture->width(), 64);
    EXPECT_EQ(ball->texture->height(), 32);
    const auto& px = ball->texture->pixels();
    EXPECT_TRUE(ball->texture->decoded());
    ASSERT_EQ(px.size(), 64u * 32u * 4u);
    EXPECT_EQ(px[0], 255);  // red
    EXPECT_EQ(px[1], 0);

    LogCapture log;
    auto cut = store.Load<Sprite>("Sprite/cut.png");
    ASSERT_TRUE(cut);  // its header is sound
    EXPECT_EQ(cut->rect, (Rect{0, 0, 8, 4}));
    // Nothing is logged by the load, as the damage only comes to light when the pixels are asked
    // for.
    EXPECT_EQ(log.Count("cut.png"), 0);
    const auto& blank = cut->texture->pixels();
    // The blank picture keeps the size given in the header, 8 * 4 * 4 = 128 zero bytes, so
    // indexing by width and height stays in range.
    EXPECT_EQ(blank, std::vector<uint8_t>(8u * 4u * 4u, 0));
    EXPECT_EQ(log.Count("cut.png"), 1);
    // A failed decode is not tried or reported again, so the count stays at one.
    cut->texture->Decode();  // once
    EXPECT_EQ(log.Count("cut.png"), 1);
}

TEST_F(RenderAssetsTest, AtlasSpritesLoadByBracketAddress) {
    auto& store = app.assets();
    LogCapture log;
    auto atlas = store.Load<SpriteAtlas>("SpriteAtlas/UICommon.spriteatlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name, "UICommon");
    EXPECT_EQ(atlas->spriteCount(), 2) << "the rect outside the image and the nameless entry are skipped";
    // One log line for each skipped entry; the good sprites of the atlas still load.
    EXPECT_EQ(log.Count("skipped"), 2);

    // The sprite's name goes in brackets after the atlas address.
    EXPECT_TRUE(store.CanLoadAs<Sprite>("SpriteAtlas/UICommon.spriteatlas[btn]"));
    auto btn = store.Load<Sprite>("SpriteAtlas/UICommon.spriteatlas[btn]");
    ASSERT_TRUE(btn);
    EXPECT_EQ(btn->rect, (Rect{20, 0, 40, 20}));
    EXPECT_EQ(btn->pivot, (Vector2{0.f, 1.f}));
    EXPECT_FLOAT_EQ(btn->pixelsPerUnit, 200.f);
    EXPECT_EQ(btn->texture, atlas->texture) << "atlas sprites share the atlas image";
    auto digit = store.Load<Sprite>("SpriteAtlas/UICommon.spriteatlas[0]");
    ASSERT_TRUE(digit);
    // This sprite has no ppu of its own and takes the atlas's 50.
    EXPECT_FLOAT_EQ(digit->pixelsPerUnit, 50.f);
    EXPECT_EQ(store.Load<Sprite>("SpriteAtlas/UICommon.spriteatlas[btn]"), btn) << "cached";

    // Emptied so that the match on "missing" can come only from the load that follows.
    log.Clear();
    EXPECT_FALSE(store.Load<Sprite>("SpriteAtlas/UICommon.spriteatlas[missing]"));
    EXPECT_TRUE(log.Contains("missing"));
    EXPECT_FALSE(store.Load<Sprite>("SpriteAtlas/Nope.spriteatlas[btn]"));
    // A bracket address stands for a sprite, so it is refused as a texture even though an image
    // lies behind the atlas.
    EXPECT_FALSE(store.CanLoadAs<Texture>("SpriteAtlas/UICommon.spriteatlas[btn]"));
}
