// The SDL render context over a software target: upload caching and the clip stack.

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
