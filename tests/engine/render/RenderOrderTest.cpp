// Draw order through the real software renderer: sorting layer, then order, then z, then
// registration; cameras by depth within their viewports; overlays last.

#include "engine/core/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

using namespace engine;

namespace {
struct Key {
    const char* layer;
    int order;
    float z;
};
struct OrderCase {
    const char* name;
    Key red, blue;
    bool redOnTop;
};
const OrderCase kOrderCases[] = {
    {"layer beats a higher order", {"Ball", 0, 0.f}, {"Block", 100, 0.f}, true},
    {"layer beats a nearer z", {"Default", 0, 5.f}, {"Background", 0, -5.f}, true},
    {"higher order on top within a layer", {"Effect", 2, 0.f}, {"Effect", 1, 0.f}, true},
    {"order beats z", {"Default", -1, -3.f}, {"Default", 0, 3.f}, false},
    {"smaller z on top at equal order", {"Default", 0, -1.f}, {"Default", 0, 1.f}, true},
    {"UI above everything in the world", {"Ball", 50, -9.f}, {"UI", -50, 9.f}, false},
};
}  // namespace

TEST_F(RenderTest, OverlappingSpritesFollowLayerThenOrderThenZ) {
    for (const OrderCase& c : kOrderCases) {
        // Both creation orders, so registration order cannot hide a wrong comparison.
        for (bool redFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (redFirst ? " (red made first)" : " (blue made first)"));
            SpriteRenderer *red = nullptr, *blue = nullptr;
            auto makeRed = [&] {
                red = Solid(Color::red(), {0.f, 0.f, c.red.z}, 100, 100, c.red.layer, c.red.order);
            };
            auto makeBlue = [&] {
                blue = Solid(Color::blue(), {0.f, 0.f, c.blue.z}, 100, 100, c.blue.layer, c.blue.order);
            };
            if (redFirst) {
                makeRed();
                makeBlue();
            } else {
                makeBlue();
                makeRed();
            }
            Draw();
            EXPECT_EQ(AtWorld(0.f, 0.f), c.redOnTop ? Rgb(255, 0, 0) : Rgb(0, 0, 255));
            red->gameObject()->SetActive(false);
            blue->gameObject()->SetActive(false);
        }
    }
}

TEST_F(RenderTest, EqualKeysDrawInRegistrationOrderAndDisabledRenderersVanish) {
    auto* first = Solid(Color::red());
    auto* second = Solid(Color::green());
    Draw();
    EXPECT_EQ(AtWorld(0.f, 0.f), Rgb(0, 255, 0));
    second->SetEnabled(false);
    Draw();
    EXPECT_EQ(AtWorld(0.f, 0.f), Rgb(255, 0, 0));
    // Enabling again registers it anew: it is now the later one.
    first->SetEnabled(false);
    first->SetEnabled(true);
    second->SetEnabled(true);
    Draw();
    EXPECT_EQ(AtWorld(0.f, 0.f), Rgb(0, 255, 0));
    Object::Destroy(second->gameObject());
    app.Tick();
    Draw();
    EXPECT_EQ(AtWorld(0.f, 0.f), Rgb(255, 0, 0));
    EXPECT_EQ(RenderSystem::Get().drawableCount(), 1);
}

TEST_F(RenderTest, SortingLayerNamesMapToStableIdsAndOrderedValues) {
    std::vector<std::string> required = {"Background", "Default", "Block", "Ball", "Effect", "UI"};
    int previous = -1;
    for (const auto& name : required) {
        SCOPED_TRACE(name);
        int value = SortingLayer::GetLayerValueFromName(name);
        EXPECT_GT(value, previous);
        previous = value;
        EXPECT_EQ(SortingLayer::IDToName(SortingLayer::NameToID(name)), name);
    }
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    // An unknown name is reported once per process: a fresh name each time this test runs, so a
    // repeated run still sees its line.
    static int runs = 0;
    const std::string unknown = "NoSuchLayer" + std::to_string(++runs);
    LogCapture log;
    auto* r = Solid(Color::white());
    r->SetSortingLayerName(unknown);
    EXPECT_EQ(r->sortingLayerName(), "Default");
    EXPECT_TRUE(log.Contains(unknown));
}

namespace {
// A screen-space drawable: fills a fixed pixel rectangle after every camera.
struct OverlayFill : Drawable {
    RectInt rect;
    Color color;
    int sortingLayerValue() const override { return 0; }
    int sortingOrder() const override { return -1000; }
    float sortDepth() const override { return 0.f; }
    bool isOverlay() const override { return true; }
    void Draw(RenderContext& context, const Camera* camera) override {
        EXPECT_EQ(camera, nullptr);
        context.Clear(rect, color);
    }
};
}  // namespace

TEST_F(RenderTest, CamerasDrawByDepthInsideTheirViewportsAndOverlaysComeLast) {
    // Main camera keeps 1:1 in a square target: bars left and right, its background inside.
    camera->fixedAspect = 0.5f;
    camera->backgroundColor = Color::FromRGBA8(0, 40, 0);
    Solid(Color::red(), {0.f, 0.f}, 400, 400);  // covers more than the whole view
    // A second camera, drawn later by depth, shows only the top-right quarter and culls layer 3.
    auto* inset = GameObject::Create("Inset")->AddComponent<Camera>();
    inset->transform()->SetPosition({50.f, 0.f, -10.f});
    inset->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    inset->depth = 1;
    inset->backgroundColor = Color::FromRGBA8(0, 0, 90);
    inset->cullingMask = ~(1u << 3);
    auto* hidden = Solid(Color::white(), {50.f, 0.f}, 400, 400);
    hidden->gameObject()->SetLayer(3);

    OverlayFill overlay;
    overlay.rect = {0, 390, 400, 10};
    overlay.color = Color::FromRGBA8(200, 200, 0);
    RenderSystem::Get().Register(&overlay);
    Draw();
    RenderSystem::Get().Unregister(&overlay);

    EXPECT_EQ(target.At(20, 200), Rgb(0, 0, 0)) << "letterbox bar";
    EXPECT_EQ(target.At(200, 200), Rgb(255, 0, 0)) << "main camera's sprite";
    EXPECT_EQ(target.At(350, 50), Rgb(0, 0, 90)) << "inset camera clears its own viewport";
    EXPECT_EQ(target.At(290, 50), Rgb(255, 0, 0)) << "outside the inset";
    EXPECT_EQ(target.At(200, 395), Rgb(200, 200, 0)) << "overlay drawn over every camera";
    EXPECT_EQ(RenderSystem::Get().lastFrame().cameras, 2);
}

TEST_F(RenderTest, ACameraThatALaterOpaqueClearCoversIsNotDrawn) {
    // The main camera (depth 0) clears the whole target; a camera behind it (depth -1) would
    // clear it and draw its sprite first, only to be painted over.
    auto* behind = GameObject::Create("Behind")->AddComponent<Camera>();
    behind->depth = -1;
    behind->backgroundColor = Color::FromRGBA8(90, 0, 0);
    Solid(Color::green());
    Draw();
    EXPECT_EQ(RenderSystem::Get().lastFrame().cameras, 1);
    EXPECT_EQ(RenderSystem::Get().lastFrame().draws, 1);
    EXPECT_EQ(AtWorld(0.f, 0.f), Rgb(0, 255, 0));
    // A translucent clear in front lets the one behind show through: both draw.
    camera->backgroundColor = Color{0.f, 0.f, 0.f, 0.5f};
    Draw();
    EXPECT_EQ(RenderSystem::Get().lastFrame().cameras, 2);
    // So does a front camera that covers only part of the target.
    camera->backgroundColor = Color::black();
    camera->rect = {0.f, 0.f, 0.5f, 1.f};
    Draw();
    EXPECT_EQ(RenderSystem::Get().lastFrame().cameras, 2);
    EXPECT_EQ(target.At(kSize - 10, 10), Rgb(90, 0, 0)) << "the camera behind shows right of the front one";
}
