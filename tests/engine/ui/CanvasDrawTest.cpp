#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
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
