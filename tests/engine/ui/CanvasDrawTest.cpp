#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/render/SpriteRenderer.h"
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
    Pixel At(int x, int yFromTop) {
        target.Flush();
        return target.At(x, yFromTop);
    }
    void Draw() { Screenshot::Render(target); }
    static bool Near(Pixel p, Color c) {
        auto near = [](uint8_t v, float f) { return std::abs(int(v) - int(f * 255.f + 0.5f)) <= 3; };
        return near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b);
    }
    SoftwareRenderTarget target{720, 1280};
};
}  // namespace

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
    int ink = 0;
    for (int y = 310; y < 370; ++y)
        for (int x = 210; x < 510; ++x) ink += At(x, y).r > 128;
    EXPECT_GT(ink, 100) << "the label draws inside its rect";

    child->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.f;
    Draw();
    EXPECT_TRUE(Near(At(450, 640), Color::red())) << "a group at alpha 0 hides its subtree";
}

TEST_F(CanvasDrawTest, CameraCanvasSortsWithSpritesByLayer) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 6.4f;
    cam->backgroundColor = Color::black();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetSortingLayerName("Object");
    MakeImage("panel", canvas->transform(), {0, 0}, {300, 100})->color = Color::blue();

    auto square = Sprite::FromTexture(ProceduralTexture::Solid(40, 40, Color::white()));
    auto sprite = [&](const char* layer, float x, Color c) {
        GameObject* go = GameObject::Create(layer);
        go->transform()->SetPosition({x, 0.f, 0.f});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = square;
        r->color = c;
        r->SetSortingLayerName(layer);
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
        tex->wrapMode = c.wrap;
        raw->uvRect = c.uv;
        Draw();
        for (const auto& [x, colour] : c.probes) EXPECT_TRUE(Near(At(x, 640), colour)) << "at x " << x;
        EXPECT_FALSE(Near(At(255, 640), yellow) || Near(At(255, 640), blue)) << "nothing outside the rect";
    }
}
