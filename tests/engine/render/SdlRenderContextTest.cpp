// The SDL render context over a software target: upload caching, the clip stack and opaque copies.

#include <algorithm>
#include <cstdlib>

#include "engine/render/ProceduralTexture.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SoftwareRenderTarget.h"

using namespace engine;

namespace {
void fill(RenderContext& ctx, const Texture* tex, float x0, float y0, float x1, float y1,
          Color c = Color::white()) {
    const Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    ctx.DrawQuad(tex, corners, {0.f, 0.f, 1.f, 1.f}, c);
}
}  // namespace

TEST(SdlRenderContext, UploadsATextureOnceUntilItsVersionMoves) {
    SoftwareRenderTarget target(64, 64);
    ASSERT_TRUE(target.valid());
    SdlRenderContext& ctx = *target.context();
    auto tex = ProceduralTexture::Solid(4, 4, Color::red());
    for (int frame = 0; frame < 3; ++frame) {
        ctx.BeginFrame();
        fill(ctx, tex.get(), 0, 0, 32, 32);
        fill(ctx, tex.get(), 32, 32, 64, 64);
    }
    EXPECT_EQ(ctx.uploadCount(), 1u);
    EXPECT_EQ(target.At(10, 10), (Pixel{255, 0, 0, 255}));

    // Editing the pixels and marking the texture dirty uploads it again, once.
    for (size_t i = 0; i < tex->pixels().size(); i += 4) tex->pixels()[i] = 0, tex->pixels()[i + 2] = 255;
    tex->MarkDirty();
    fill(ctx, tex.get(), 0, 0, 32, 32);
    fill(ctx, tex.get(), 0, 0, 32, 32);
    EXPECT_EQ(ctx.uploadCount(), 2u);
    EXPECT_EQ(target.At(10, 10), (Pixel{0, 0, 255, 255}));

    // Rounding may push a uv a hair past 1; the software renderer would drop the whole batch.
    const Vector2 corners[4] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
    ctx.DrawQuad(tex.get(), corners, {0.f, 0.f, 1.0000001f, 1.f}, Color::white());
    EXPECT_EQ(target.At(50, 50), (Pixel{0, 0, 255, 255}));

    // Textures unused for long are freed.
    for (int frame = 0; frame <= SdlRenderContext::kEvictAfterFrames + 1; ++frame) ctx.BeginFrame();
    EXPECT_EQ(ctx.cachedTextureCount(), 0);
}

TEST(SdlRenderContext, ClipsNestByIntersectionAndPopRestores) {
    SoftwareRenderTarget target(100, 100);
    SdlRenderContext& ctx = *target.context();
    ctx.Clear({0, 0, 100, 100}, Color::black());
    ctx.PushClip({10, 10, 50, 50});
    ctx.PushClip({40, 40, 50, 50});  // together: 40..60
    fill(ctx, nullptr, 0, 0, 100, 100, Color::green());
    ctx.PopClip();
    fill(ctx, nullptr, 0, 0, 20, 20, Color::red());  // only 10..20 of it shows
    ctx.PopClip();
    ctx.PopClip();  // one too many: ignored with a log line
    EXPECT_EQ(target.At(50, 50), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(target.At(35, 50), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(target.At(65, 50), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(target.At(15, 15), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(target.At(5, 5), (Pixel{0, 0, 0, 255}));
    // Disjoint clips leave nothing to draw.
    ctx.PushClip({0, 0, 10, 10});
    ctx.PushClip({50, 50, 10, 10});
    fill(ctx, nullptr, 0, 0, 100, 100, Color::blue());
    ctx.PopClip();
    ctx.PopClip();
    EXPECT_EQ(target.At(55, 55), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(target.At(5, 5), (Pixel{0, 0, 0, 255}));
}

// Quads of opaque texels are copied without blending; the picture must be what blending gives:
// tinted, cut to the sub-rectangle, flipped rows left to the geometry, translucent texels blended.
TEST(SdlRenderContext, OpaqueQuadsLookAsBlendedOnesDo) {
    SoftwareRenderTarget target(64, 64);
    SdlRenderContext& ctx = *target.context();
    // Left half opaque blue, right half half-transparent red.
    auto tex = ProceduralTexture::Solid(4, 2, Color::blue());
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) {
            uint8_t* p = tex->pixels().data() + (y * 4 + x) * 4;
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 128;
        }
    tex->filter = FilterMode::Point;
    ctx.Clear({0, 0, 64, 64}, Color::white());
    const Vector2 left[4] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
    ctx.DrawQuad(tex.get(), left, {0.f, 0.f, 0.5f, 1.f}, Color::white());  // opaque texels
    const Vector2 tinted[4] = {{32, 0}, {64, 0}, {64, 32}, {32, 32}};
    ctx.DrawQuad(tex.get(), tinted, {0.f, 0.f, 0.5f, 1.f}, {0.5f, 0.5f, 0.5f, 1.f});
    const Vector2 whole[4] = {{0, 32}, {64, 32}, {64, 64}, {0, 64}};
    ctx.DrawQuad(tex.get(), whole, {0.f, 0.f, 1.f, 1.f}, Color::white());  // half translucent
    EXPECT_EQ(target.At(16, 16), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(target.At(48, 16), (Pixel{0, 0, 128, 255}));
    EXPECT_EQ(target.At(16, 48), (Pixel{0, 0, 255, 255}));
    Pixel blended = target.At(48, 48);  // red over white at half alpha
    EXPECT_EQ(blended.r, 255);
    EXPECT_NEAR(blended.g, 127, 2);
    EXPECT_NEAR(blended.b, 127, 2);

    // A quad in an translucent colour blends even over opaque texels.
    ctx.Clear({0, 0, 64, 64}, Color::white());
    ctx.DrawQuad(tex.get(), left, {0.f, 0.f, 0.5f, 1.f}, {1.f, 1.f, 1.f, 0.5f});
    Pixel half = target.At(16, 16);
    EXPECT_NEAR(half.r, 127, 2);
    EXPECT_EQ(half.b, 255);
}

// Rectangles of one colour go out as fills: flat quads in any corner order, and textured quads
// over texels of one colour (a white panel, the flat middle of a nine-slice), tinted as the
// texture would be, blended only when translucent. Pictures with more than one colour under the
// quad are copies (blended when translucent); quads that are not axis-aligned rectangles, or
// show their texels flipped, stay geometry.
TEST(SdlRenderContext, RectanglesOfOneColourAreFills) {
    SoftwareRenderTarget target(64, 64);
    SdlRenderContext& ctx = *target.context();
    auto white = ProceduralTexture::Solid(4, 4, Color::white());
    // Two texels wide: the left column red, the right green.
    auto two = ProceduralTexture::Solid(2, 1, Color::red());
    two->pixels()[4] = 0, two->pixels()[5] = 255;
    two->MarkDirty();
    const Color tint = Color::FromRGBA8(200, 100, 50);
    const Color halfGreen{0.f, 1.f, 0.f, 0.5f};
    enum Path { Fill, Copy, Geometry };
    struct Case {
        const char* name;
        const Texture* texture;
        Color color;
        Path path;
        Pixel expected;
    };
    const Case cases[] = {
        {"flat opaque", nullptr, tint, Fill, {200, 100, 50, 255}},
        {"flat translucent blends", nullptr, halfGreen, Fill, {0, 255, 0, 255}},
        {"white texture tinted", white.get(), tint, Fill, {200, 100, 50, 255}},
        {"white texture translucent", white.get(), halfGreen, Fill, {0, 255, 0, 255}},
        {"two colours", two.get(), Color::white(), Copy, {255, 0, 0, 255}},
        {"two colours translucent blends", two.get(), {1.f, 1.f, 1.f, 0.5f}, Copy, {128, 127, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.Clear({0, 0, 64, 64}, c.color.a < 1.f ? Color::FromRGBA8(0, 255, 0) : Color::black());
        const auto before = ctx.drawStats();
        fill(ctx, c.texture, 8.f, 8.f, 40.f, 40.f, c.color);
        EXPECT_EQ(ctx.drawStats().fills - before.fills, c.path == Fill ? 1u : 0u);
        EXPECT_EQ(ctx.drawStats().copies - before.copies, c.path == Copy ? 1u : 0u);
        EXPECT_EQ(ctx.drawStats().geometry - before.geometry, c.path == Geometry ? 1u : 0u);
        Pixel at = target.At(10, 20);
        EXPECT_NEAR(at.r, c.expected.r, 2);
        EXPECT_NEAR(at.g, c.expected.g, 2);
        EXPECT_NEAR(at.b, c.expected.b, 2);
        const Pixel outside = c.color.a < 1.f ? Pixel{0, 255, 0, 255} : Pixel{0, 0, 0, 255};
        EXPECT_EQ(target.At(45, 20), outside) << "nothing outside the rectangle";
    }
    // Corners in the other turning order, a hair off whole pixels, still make one fill.
    ctx.Clear({0, 0, 64, 64}, Color::black());
    const Vector2 ccw[4] = {{8.f, 8.0001f}, {8.f, 40.f}, {40.f, 39.9999f}, {40.f, 8.f}};
    const auto before = ctx.drawStats();
    ctx.DrawQuad(white.get(), ccw, {0.f, 0.f, 1.f, 1.f}, tint);
    EXPECT_EQ(ctx.drawStats().fills - before.fills, 1u);
    EXPECT_EQ(target.At(39, 39), (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(target.At(40, 40), (Pixel{0, 0, 0, 255}));
    // A rotated quad is no rectangle.
    const Vector2 diamond[4] = {{32.f, 4.f}, {60.f, 32.f}, {32.f, 60.f}, {4.f, 32.f}};
    ctx.DrawQuad(white.get(), diamond, {0.f, 0.f, 1.f, 1.f}, tint);
    EXPECT_EQ(ctx.drawStats().geometry - before.geometry, 1u);
    EXPECT_EQ(target.At(32, 6), (Pixel{200, 100, 50, 255}));
    // Texels mirrored left to right: red on the right.
    const Vector2 box[4] = {{8.f, 8.f}, {40.f, 8.f}, {40.f, 40.f}, {8.f, 40.f}};
    ctx.DrawQuad(two.get(), box, {1.f, 0.f, -1.f, 1.f}, Color::white());
    EXPECT_EQ(ctx.drawStats().geometry - before.geometry, 2u);
    EXPECT_EQ(target.At(36, 20), (Pixel{255, 0, 0, 255}));
}

// A picture enlarged twice over, its corners in the UI's order (bottom-left first, the second
// triangle across bottom-left and top-right): its clear top rows stay clear and its inked last row
// shows. SDL rasterised such quads as triangles, which read the picture a texel off: the last row
// went missing, and over the city's back buildings a line from past the picture's top edge showed.
TEST(SdlRenderContext, AnEnlargedPictureShowsNothingPastItsEdges) {
    SoftwareRenderTarget target(64, 64);
    SdlRenderContext& ctx = *target.context();
    auto tex = std::make_shared<Texture>(16, 8, "bottom_row");
    for (int x = 0; x < 16; ++x) {
        uint8_t* p = tex->pixels().data() + (7 * 16 + x) * 4;
        p[0] = 255, p[3] = 255;  // only the last row is inked, red
    }
    tex->MarkDirty();
    ctx.Clear({0, 0, 64, 64}, Color::black());
    const Color tint{1.f, 1.f, 1.f, 0.5f};
    const Vertex v[4] = {{{0.f, 16.f}, {0.f, 1.f}, tint},
                         {{0.f, 0.f}, {0.f, 0.f}, tint},
                         {{32.f, 0.f}, {1.f, 0.f}, tint},
                         {{32.f, 16.f}, {1.f, 1.f}, tint}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    ctx.DrawGeometry(tex.get(), v, 4, idx, 6);
    for (int x = 0; x < 32; ++x) ASSERT_EQ(target.At(x, 0), (Pixel{0, 0, 0, 255})) << "top row, x " << x;
    EXPECT_GT(target.At(16, 15).r, 100) << "the inked bottom row";
}

// A picture drawn scaled or tinted at the same size frame after frame is kept as drawn from its
// second frame on, and looks as SDL's own scaled, tinted copy did; one that changes size every
// frame is never kept.
TEST(SdlRenderContext, PicturesDrawnAlikeEachFrameAreKeptScaledAndTinted) {
    SoftwareRenderTarget target(96, 96);
    SdlRenderContext& ctx = *target.context();
    // A 16 x 16 picture: a translucent red disc on clear.
    auto tex = std::make_shared<Texture>(16, 16, "disc");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = tex->pixels().data() + (y * 16 + x) * 4;
            const float dx = x - 7.5f, dy = y - 7.5f;
            if (dx * dx + dy * dy > 49.f) continue;
            p[0] = 255, p[1] = 200, p[2] = 100, p[3] = 200;
        }
    tex->MarkDirty();
    const Color tint = Color::FromRGBA8(100, 255, 200, 230);
    auto frame = [&](float size) {
        ctx.BeginFrame();
        ctx.Clear({0, 0, 96, 96}, Color::FromRGBA8(0, 0, 80));
        fill(ctx, tex.get(), 8.f, 8.f, 8.f + size, 8.f + size, tint);
        std::vector<Pixel> px;
        for (int y = 8; y < 8 + static_cast<int>(size); ++y)
            for (int x = 8; x < 8 + static_cast<int>(size); ++x) px.push_back(target.At(x, y));
        return px;
    };
    const std::vector<Pixel> first = frame(40.f);
    EXPECT_EQ(ctx.drawStats().bakedCopies, 0u) << "not kept on its first frame";
    const std::vector<Pixel> second = frame(40.f);
    EXPECT_EQ(ctx.drawStats().bakedCopies, 1u);
    ASSERT_EQ(first.size(), second.size());
    int worst = 0;
    for (size_t i = 0; i < first.size(); ++i)
        worst = std::max({worst, std::abs(first[i].r - second[i].r), std::abs(first[i].g - second[i].g),
                          std::abs(first[i].b - second[i].b)});
    EXPECT_LE(worst, 3) << "the kept picture looks as the scaled, tinted copy";
    frame(40.f);
    EXPECT_EQ(ctx.drawStats().bakedCopies, 2u);
    // Growing every frame: drawn as it comes.
    for (float s = 41.f; s < 46.f; s += 1.f) frame(s);
    EXPECT_EQ(ctx.drawStats().bakedCopies, 2u);
    // Editing the picture is seen at once.
    for (size_t i = 0; i < tex->pixels().size(); i += 4) tex->pixels()[i + 3] = 0;
    tex->MarkDirty();
    frame(40.f);
    EXPECT_EQ(target.At(28, 28), (Pixel{0, 0, 80, 255}));
}
