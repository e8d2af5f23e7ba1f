/*
 * Draws UI canvases through the render system into a 720 x 1280 software target and checks the
 * resulting pixels. Each test builds objects under the canvas, calls Draw, then probes single
 * pixels through At and compares them with Near; after a change it must call Draw again before
 * probing. An overlay canvas has its origin at the target's centre, pixel (360, 640), with canvas
 * y going up and target rows going down. The cached layer test also reads the render context's
 * running counters, to tell a redrawn layer from a copied one.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFixture.h"

using namespace engine;

namespace {
// Draws through the real render system into a software target of the screen's size.
class CanvasDrawTest : public UITest {
  protected:
    // Flushes first, so that drawing still queued reaches the pixels before they are read.
    Pixel At(int x, int yFromTop) {
        target.Flush();
        return target.At(x, yFromTop);
    }
    void Draw() { Screenshot::Render(target); }
    // Compares red, green and blue within 3 steps of 255 and ignores alpha. The float channel is
    // rounded to a byte first: 0.5 gives 128, so 125 to 131 pass.
    static bool Near(Pixel p, Color c) {
        auto near = [](uint8_t v, float f) { return std::abs(int(v) - int(f * 255.f + 0.5f)) <= 3; };
        return near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b);
    }
    SoftwareRenderTarget target{720, 1280};
};
}  // namespace

// Pixel 450 lies in both the child (410..510) and the mask (260..460), while 480 lies in the child
// alone, so the two probes tell drawing order from clipping.
TEST_F(CanvasDrawTest, OverlayDrawsInHierarchyOrderClippedByMasksAndFadedByGroups) {
    ASSERT_TRUE(target.valid());
    Image* back = MakeImage("back", canvas->transform(), {0, 0}, {200, 200});  // x 260..460 on screen
    back->color = Color::red();
    back->gameObject()->AddComponent<RectMask2D>();
    Image* child = MakeImage("child", back->transform(), {100, 0}, {100, 100});  // x 410..510, clipped at 460
    child->color = Color::green();
    RectTransform* labelRt = RectTransform::Create("label", canvas->transform());
    labelRt->SetSizeDelta({300, 60});
    labelRt->SetAnchoredPosition({0, 300});  // y 310..370 from the top
    Text* label = labelRt->gameObject()->AddComponent<Text>();
    label->text = "Hello";
    label->fontSize = 40;
    label->alignment = TextAnchor::MiddleCenter;

    Draw();
    EXPECT_TRUE(Near(At(360, 640), Color::red()));
    EXPECT_TRUE(Near(At(450, 640), Color::green())) << "children draw over their parent";
    EXPECT_FALSE(Near(At(480, 640), Color::green())) << "the mask clips what lies outside it";
    EXPECT_TRUE(Near(At(360, 560), Color::red())) << "y runs down in the target: canvas +80 is row 560";
    // Counts bright red-channel pixels in the label's rect. The red panel covers rows 540 to 740,
    // well away from these, so it cannot add to the count.
    int ink = 0;
    for (int y = 310; y < 370; ++y)
        for (int x = 210; x < 510; ++x) ink += At(x, y).r > 128;
    EXPECT_GT(ink, 100) << "the label draws inside its rect";

    // The group sits on the child only, so its parent's red must reappear at 450.
    child->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.f;
    Draw();
    EXPECT_TRUE(Near(At(450, 640), Color::red())) << "a group at alpha 0 hides its subtree";
}

TEST_F(CanvasDrawTest, CameraCanvasSortsWithSpritesByLayer) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<Camera>();
    // Half the view height: 12.8 units over 1280 pixels make 100 pixels per unit, so x -1 lands at
    // 360 - 100 = 260.
    cam->orthographicSize = 6.4f;
    cam->backgroundColor = Color::black();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetSortingLayerName("Object");
    // Covers x 210..510, so both sprites below overlap it and the colour at each shows which was
    // drawn last.
    MakeImage("panel", canvas->transform(), {0, 0}, {300, 100})->color = Color::blue();

    auto square = Sprite::FromTexture(ProceduralTexture::Solid(40, 40, Color::white()));
    auto sprite = [&](const char* layer, float x, Color c) {
        GameObject* go = GameObject::Create(layer);
        go->transform()->SetPosition({x, 0.f, 0.f});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = square;
        r->color = c;
        r->SetSortingLayerName(layer);
        // Both sprites have the same order, so only the layer can put one below the panel and the
        // other above. Order 50 does not lift the Block sprite over a canvas in a higher layer.
        r->SetSortingOrder(50);
    };
    sprite("Block", -1.f, Color::red());  // screen x 260
    sprite("Ball", 1.f, Color::green());  // screen x 460

    Draw();
    EXPECT_TRUE(Near(At(260, 640), Color::blue())) << "a Block sprite is below an Object canvas";
    EXPECT_TRUE(Near(At(460, 640), Color::green())) << "a Ball sprite is above it";
    EXPECT_TRUE(Near(At(360, 640), Color::blue()));
}

TEST_F(CanvasDrawTest, ARawImageShowsItsTextureRectangleRepeatingOrClamped) {
    ASSERT_TRUE(target.valid());
    // 20 x 2: yellow left half, blue right half.
    auto tex = std::make_shared<Texture>(20, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = &tex->pixels()[static_cast<size_t>(y * 20 + x) * 4];
            p[0] = x < 10 ? 255 : 0;
            p[1] = x < 10 ? 255 : 0;
            p[2] = x < 10 ? 0 : 255;
            p[3] = 255;
        }
    // Point sampling keeps the yellow and blue edge sharp; blending there would produce colours
    // that match neither.
    tex->filter = FilterMode::Point;
    RectTransform* rt = RectTransform::Create("raw", canvas->transform());
    rt->SetSizeDelta({200, 100});  // x 260..460 on screen
    auto* raw = rt->gameObject()->AddComponent<RawImage>();
    raw->texture = tex;
    const Color yellow{1.f, 1.f, 0.f, 1.f}, blue = Color::blue();
    struct Case {
        const char* name;
        TextureWrapMode wrap;
        Rect uv;
        std::vector<std::pair<int, Color>> probes;  // screen x on row 640
    };
    // The texture coordinate at screen x is uv.x + uv.width * (x - 260) / 200; a fraction below
    // 0.5 is yellow, the rest blue. With uv.x 2.75, x 300 gives 2.95, so blue, and x 320 gives
    // 3.05, which wraps to 0.05, so yellow. Clamped from 0.5, x 455 gives 1.475, held at the blue
    // edge.
    const Case cases[] = {
        {"the whole texture",
         TextureWrapMode::Clamp,
         {0, 0, 1, 1},
         {{265, yellow}, {355, yellow}, {365, blue}}},
        {"scrolled by half, repeating",
         TextureWrapMode::Repeat,
         {0.5f, 0, 1, 1},
         {{265, blue}, {355, blue}, {365, yellow}, {455, yellow}}},
        {"scrolled past a whole width",
         TextureWrapMode::Repeat,
         {2.75f, 0, 1, 1},
         {{265, blue}, {300, blue}, {320, yellow}, {400, yellow}, {455, blue}}},
        {"twice across",
         TextureWrapMode::Repeat,
         {0, 0, 2, 1},
         {{265, yellow}, {335, blue}, {365, yellow}, {435, blue}}},
        {"clamped, the scroll holds at the edge",
         TextureWrapMode::Clamp,
         {0.5f, 0, 1, 1},
         {{265, blue}, {455, blue}}},
        {"a negative width mirrors", TextureWrapMode::Repeat, {1, 0, -1, 1}, {{265, blue}, {455, yellow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One texture and one object serve every case, so a new wrap mode or rectangle must show
        // at the next Draw, without marking the texture dirty.
        tex->wrapMode = c.wrap;
        raw->uvRect = c.uv;
        Draw();
        for (const auto& [x, colour] : c.probes) EXPECT_TRUE(Near(At(x, 640), colour)) << "at x " << x;
        EXPECT_FALSE(Near(At(255, 640), yellow) || Near(At(255, 640), blue)) << "nothing outside the rect";
    }
}

// A cached layer looks exactly as the same objects drawn one by one, and is drawn into its
// picture only when something in it changes; translucent or spilling past its rect, it is drawn
// as usual.
TEST_F(CanvasDrawTest, ACachedLayerIsDrawnAgainOnlyWhenItChanges) {
    ASSERT_TRUE(target.valid());
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    // A known colour beneath the bar, needed for the blend worked out in the translucent part.
    cam->backgroundColor = Color::FromRGBA8(0, 0, 120);
    Image* bar = MakeImage("bar", canvas->transform(), {0, 0}, {400, 200});  // x 160..560, y 540..740
    bar->color = Color::FromRGBA8(40, 40, 40);
    Image* badge = MakeImage("badge", bar->transform(), {-100, 0}, {100, 100});  // x 210..310
    badge->color = Color::red();
    RectTransform* labelRt = RectTransform::Create("label", bar->transform());
    labelRt->SetSizeDelta({200, 80});
    labelRt->SetAnchoredPosition({80, 0});
    Text* label = labelRt->gameObject()->AddComponent<Text>();
    label->text = "12";
    label->fontSize = 48;
    label->alignment = TextAnchor::MiddleCenter;

    // The picture as drawn without the layer, to compare with.
    Draw();
    // Every third pixel across the bar is kept, row by row; the comparison loop below must walk in
    // the same order for k to match.
    std::vector<Pixel> plain;
    for (int y = 540; y < 740; y += 3)
        for (int x = 160; x < 560; x += 3) plain.push_back(At(x, y));

    bar->gameObject()->AddComponent<CachedLayer>();
    SdlRenderContext& ctx = *target.context();
    // The counters keep running, so the checks use differences from these starting values.
    const uint64_t first = ctx.drawStats().layerDraws;
    const uint64_t copies = ctx.drawStats().layerCopies;
    for (int i = 0; i < 3; ++i) Draw();
    // The frame that draws the layer's picture also copies it to the target, hence one draw but
    // three copies.
    EXPECT_EQ(ctx.drawStats().layerDraws - first, 1u) << "drawn once";
    EXPECT_EQ(ctx.drawStats().layerCopies - copies, 3u) << "and copied every frame";
    size_t k = 0;
    for (int y = 540; y < 740; y += 3)
        for (int x = 160; x < 560; x += 3, ++k) {
            const Pixel p = At(x, y), q = plain[k];
            // Allows one step of rounding per channel, but alpha must be exactly 255: the copied
            // layer may not leave the target see-through.
            ASSERT_TRUE(std::abs(p.r - q.r) <= 1 && std::abs(p.g - q.g) <= 1 && std::abs(p.b - q.b) <= 1 &&
                        p.a == 255)
                << x << "," << y;
        }

    label->text = "345";  // a text on it changes: drawn again, once
    Draw();
    Draw();
    EXPECT_EQ(ctx.drawStats().layerDraws - first, 2u);
    // A change to a child image counts as well as one to a text, and adds just one more draw.
    badge->color = Color::green();
    Draw();
    EXPECT_EQ(ctx.drawStats().layerDraws - first, 3u);
    EXPECT_TRUE(Near(At(260, 640), Color::green()));

    // Translucent: what lies beneath shows through, so it is drawn as usual every frame.
    bar->color = Color{0.2f, 0.2f, 0.2f, 0.5f};
    // Taken after the opaque frames, so that any copy made while the bar is translucent would
    // show.
    const uint64_t copiesBefore = ctx.drawStats().layerCopies;
    Draw();
    Draw();
    // Over the two translucent frames the draw count rises by one, not two, and no copy is made.
    EXPECT_EQ(ctx.drawStats().layerDraws - first, 4u);
    EXPECT_EQ(ctx.drawStats().layerCopies, copiesBefore);
    // This point is on the bar but left of the badge, so only bar and background mix: half of (51,
    // 51, 51) over (0, 0, 120) gives about (26, 26, 86).
    EXPECT_TRUE(
        Near(At(180, 560), Color::Lerp(Color::FromRGBA8(0, 0, 120), Color{0.2f, 0.2f, 0.2f, 1.f}, 0.5f)));

    // A child past the layer's rect is not cut off.
    bar->color = Color::FromRGBA8(40, 40, 40);
    // The bar is opaque again, so only the badge reaching outside its rect can rule out the cached
    // picture, which would cut the badge off at x 160.
    badge->rectTransform()->SetAnchoredPosition({-250, 0});  // x 60..160, left of the bar
    Draw();
    EXPECT_TRUE(Near(At(100, 640), Color::green()));
}
