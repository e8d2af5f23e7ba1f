// What a SpriteRenderer puts on screen in each draw mode, measured in pixels of a software
// target at 100 pixels per unit (the origin at pixel 200, 200; y grows downwards).

#include <functional>

#include "engine/render/RenderFixture.h"

using namespace engine;

namespace {
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kYellow{255, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kBlack{0, 0, 0, 255};

std::shared_ptr<Texture> paint(int w, int h, const std::function<Pixel(int, int)>& at) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = at(x, y);
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            t->pixels()[i] = p.r;
            t->pixels()[i + 1] = p.g;
            t->pixels()[i + 2] = p.b;
            t->pixels()[i + 3] = p.a;
        }
    t->filter = FilterMode::Point;
    return t;
}

// 40 x 40: a 10-pixel red frame around green.
std::shared_ptr<Sprite> framed() {
    auto s = Sprite::FromTexture(
        paint(40, 40, [](int x, int y) { return (x < 10 || y < 10 || x >= 30 || y >= 30) ? kRed : kGreen; }));
    s->border = {10, 10, 10, 10};
    return s;
}
// 20 x 20: yellow left half, blue right half.
std::shared_ptr<Sprite> halves() {
    return Sprite::FromTexture(paint(20, 20, [](int x, int) { return x < 10 ? kYellow : kBlue; }));
}
// 20 x 20: red top half, green bottom half.
std::shared_ptr<Sprite> rows() {
    return Sprite::FromTexture(paint(20, 20, [](int, int y) { return y < 10 ? kRed : kGreen; }));
}

struct Probe {
    int x, y;
    Pixel expected;
};
struct DrawCase {
    const char* name;
    std::function<std::shared_ptr<Sprite>()> sprite;
    SpriteDrawMode mode;
    Vector2 size;
    bool flipX;
    std::vector<Probe> probes;
    Vector2 textureOffset{};
};
}  // namespace

TEST_F(RenderTest, DrawModesCoverTheirSizeKeepBordersAndRepeatTiles) {
    const DrawCase cases[] = {
        {"simple draws the sprite's own 20 px",
         halves,
         SpriteDrawMode::Simple,
         {5.f, 5.f},
         false,
         {{191, 200, kYellow}, {208, 200, kBlue}, {188, 200, kBlack}, {211, 200, kBlack}}},
        {"flipX mirrors through the pivot",
         halves,
         SpriteDrawMode::Simple,
         {},
         true,
         {{191, 200, kBlue}, {208, 200, kYellow}}},
        // 2 x 1 units = 200 x 100 px: x 100..300, y 150..250, the frame still 10 px thick.
        {"sliced stretches the middle and keeps the border",
         framed,
         SpriteDrawMode::Sliced,
         {2.f, 1.f},
         false,
         {{101, 200, kRed},
          {108, 200, kRed},
          {111, 200, kGreen},
          {288, 200, kGreen},
          {291, 200, kRed},
          {298, 200, kRed},
          {200, 151, kRed},
          {200, 161, kGreen},
          {200, 248, kRed},
          {98, 200, kBlack},
          {302, 200, kBlack},
          {200, 147, kBlack}}},
        {"sliced smaller than its borders shrinks them evenly",
         framed,
         SpriteDrawMode::Sliced,
         {0.1f, 1.f},
         false,
         {{196, 200, kRed}, {203, 200, kRed}, {193, 200, kBlack}, {207, 200, kBlack}}},
        // 0.9 units = 90 px from x 155: four 20 px tiles and a cut half tile (yellow only).
        {"tiled repeats at the sprite's size and cuts the last tile",
         halves,
         SpriteDrawMode::Tiled,
         {0.9f, 0.2f},
         false,
         {{156, 200, kYellow},
          {168, 200, kBlue},
          {177, 200, kYellow},
          {188, 200, kBlue},
          {228, 200, kBlue},
          {238, 200, kYellow},
          {243, 200, kYellow},
          {247, 200, kBlack}}},
        // Borders at 10 px each side, the 20 px middle tiled across 100 - 20 = 80 px: 4 tiles.
        {"tiled keeps borders and tiles the middle",
         framed,
         SpriteDrawMode::Tiled,
         {1.f, 0.4f},
         false,
         {{151, 200, kRed}, {158, 200, kRed}, {161, 200, kGreen}, {239, 200, kGreen}, {241, 200, kRed}}},
        // The drawn 20 px stay at x 190..210 and show the sprite from a quarter in, wrapping round.
        {"a texture offset scrolls the picture in place",
         halves,
         SpriteDrawMode::Simple,
         {},
         false,
         {{192, 200, kYellow},
          {200, 200, kBlue},
          {208, 200, kYellow},
          {188, 200, kBlack},
          {211, 200, kBlack}},
         {0.25f, 0.f}},
        {"an offset is taken modulo one, negative ones too",
         halves,
         SpriteDrawMode::Simple,
         {},
         false,
         {{192, 200, kYellow}, {200, 200, kBlue}, {208, 200, kYellow}},
         {-1.75f, 0.f}},
        // Upwards from the bottom (row 210): a quarter of green comes in from the sprite's bottom.
        {"a vertical offset moves the picture up",
         rows,
         SpriteDrawMode::Simple,
         {},
         false,
         {{200, 208, kGreen}, {200, 200, kRed}, {200, 192, kGreen}},
         {0.f, 0.25f}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
        r->sprite = c.sprite();
        r->drawMode = c.mode;
        r->size = c.size;
        r->flipX = c.flipX;
        r->textureOffset = c.textureOffset;
        Draw();
        for (const Probe& p : c.probes)
            EXPECT_EQ(target.At(p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
        Object::Destroy(r->gameObject());
        app.Tick();
    }
}

TEST_F(RenderTest, PivotColourAlphaAndBoundsShapeTheDrawing) {
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    r->sprite = halves();
    r->sprite->pivot = {0.f, 0.f};  // bottom-left at the transform
    r->transform()->SetPosition({0.5f, 0.5f});
    Draw();
    EXPECT_EQ(target.At(252, 148), kYellow);
    EXPECT_EQ(target.At(248, 148), kBlack);
    Rect b = r->bounds();
    EXPECT_NEAR(b.x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.width, 0.2f, 1e-5f);

    // Colour multiplies and alpha blends over what is below.
    r->color = {1.f, 1.f, 1.f, 0.5f};
    Solid(Color::white(), {0.6f, 0.6f}, 100, 100, "Background");
    Draw();
    Pixel p = target.At(252, 148);
    EXPECT_NEAR(p.r, 255, 1);
    EXPECT_NEAR(p.g, 255, 1);
    EXPECT_NEAR(p.b, 128, 2);
    r->color = {0.f, 1.f, 1.f, 1.f};
    Draw();
    EXPECT_EQ(target.At(252, 148), (Pixel{0, 255, 0, 255}));

    // A rotated sprite turns about its pivot: a quarter turn puts the strip above-left.
    r->color = Color::white();
    r->transform()->SetRotation(90.f);
    Draw();
    EXPECT_EQ(target.At(248, 148), kYellow);
    b = r->bounds();
    EXPECT_NEAR(b.x, 0.3f, 1e-4f);
    EXPECT_NEAR(b.height, 0.2f, 1e-4f);
}
