/*
 * Builds a demo scene in code: a camera, a tiled background, then captioned groups of sprites and
 * particles from the top of the playfield down to the bottom. Register hands Build to the
 * SceneManager as a callback, and Build calls one helper per group with a height in world units.
 * The helpers create their objects through place and particles, which return the new component so
 * that the caller can adjust it further. Images are generated at run time, so the scene loads no
 * image files itself.
 */
#include "engine/render/SpriteGallery.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
// The playfield is 7.2 x 12.8 units: at 720 x 1280 pixels one unit is 100 pixels.
constexpr float kHalfHeight = 6.4f;

// Creates one object with a SpriteRenderer and returns that renderer, so callers can set the draw
// mode, flips or rotation afterwards. Several objects may share one sprite, since only the pointer
// is stored and the tint belongs to the renderer.
SpriteRenderer* place(const char* name, std::shared_ptr<Sprite> sprite, Vector3 pos, const char* layer,
                      int order, Color color = Color::white()) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    r->color = color;
    return r;
}

// A caption drawn as a sprite of rendered text (nothing when no font is found).
void label(const std::string& text, Vector2 pos, int pixelSize, Color color = Color::white()) {
    TextRequest req;
    req.text = text;
    req.pixelSize = pixelSize;
    auto image = FontLibrary::Get().Render(req);
    if (!image || !image->texture) return;
    // At 100 pixels per unit the text keeps its rendered pixel size in a 720 x 1280 view: an image
    // 40 pixels high covers 0.4 units.
    place("Label", Sprite::FromTexture(image->texture, 100.f), pos, "UI", 0, color);
}

// A rounded bar shading from dark on the left to light on the right, so flips show.
std::shared_ptr<Texture> shadedBar() {
    auto tex = ProceduralTexture::RoundedRect(96, 48, 14.f, Color::white());
    auto& px = tex->pixels();
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < tex->width(); ++x) {
            // Four bytes per pixel, row by row. The 96 here and the 95 below come from the width
            // passed to RoundedRect, so all three must change together.
            size_t i = (static_cast<size_t>(y) * 96 + static_cast<size_t>(x)) * 4;
            float t = static_cast<float>(x) / 95.f;
            // From the left edge to the right, red rises from 60 to 255, green rises from 90 to
            // 210 and blue falls from 200 to 80. Alpha is left alone, which keeps the rounded
            // corners.
            px[i] = static_cast<uint8_t>(60 + 195 * t);
            px[i + 1] = static_cast<uint8_t>(90 + 120 * t);
            px[i + 2] = static_cast<uint8_t>(200 - 120 * t);
        }
    // The pixels were edited in place after the texture was made, so it has to be told that they
    // changed.
    tex->MarkDirty();
    return tex;
}

// Shows the three sorting rules side by side, each group changing one key. The first group needs a
// registered layer list with Default, Block and Ball in that order, because SortingLayer starts
// out with Default alone.
void buildSorting(const std::shared_ptr<Sprite>& disc, float y) {
    label("layer beats order", {-2.4f, y + 0.75f}, 22);
    // Ball over Block over Default, whatever their orders.
    place("Default o9", disc, {-3.0f, y}, "Default", 9, Color::FromRGBA8(70, 130, 255));
    // The orders run 9, 5, 0 against the layers, so a renderer that compared order first would
    // stack these discs the other way round.
    place("Block o5", disc, {-2.4f, y}, "Block", 5, Color::FromRGBA8(80, 220, 120));
    place("Ball o0", disc, {-1.8f, y}, "Ball", 0, Color::FromRGBA8(255, 90, 90));

    label("then order", {0.f, y + 0.75f}, 22);
    for (int i = 0; i < 3; ++i)
        place("order", disc, {-0.6f + 0.6f * static_cast<float>(i), y}, "Default", i,
              Color::Lerp(Color::FromRGBA8(255, 200, 60), Color::FromRGBA8(255, 90, 200),
                          static_cast<float>(i) / 2.f));

    label("then z", {2.4f, y + 0.75f}, 22);
    // Larger z is farther: drawn first, so the z = -1 disc is on top.
    for (int i = 0; i < 3; ++i)
        place("z", disc, {1.8f + 0.6f * static_cast<float>(i), y, 1.f - static_cast<float>(i)}, "Default", 0,
              Color::Lerp(Color::FromRGBA8(120, 240, 255), Color::FromRGBA8(30, 90, 200),
                          static_cast<float>(i) / 2.f));
}

// Lays out three rows of nine blocks that share one white sprite, coloured by each renderer's
// tint. The argument is the centre height of the first row, and the rows go down from it.
void buildBlocks(float top) {
    const Color palette[] = {Color::FromRGBA8(255, 112, 67), Color::FromRGBA8(255, 202, 40),
                             Color::FromRGBA8(102, 187, 106), Color::FromRGBA8(41, 182, 246),
                             Color::FromRGBA8(171, 71, 188)};
    auto block = Sprite::FromTexture(ProceduralTexture::RoundedRect(72, 72, 12.f, Color::white(), 5.f,
                                                                    Color::FromRGBA8(255, 255, 255, 150)));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 9; ++col) {
            // Counting cells row by row, this skips 3, 10, 17 and 24, which leaves 23 of the 27
            // blocks.
            if ((row * 9 + col) % 7 == 3) continue;  // a few gaps, like a real field
            // Blocks 0.72 units wide at a pitch of 0.78 leave gaps of 0.06. Nine columns run from
            // -3.12 to 3.12, centred on the playfield.
            float x = -3.12f + 0.78f * static_cast<float>(col);
            float y = top - 0.78f * static_cast<float>(row);
            // Adding row and column shifts the colours by one in each row, so neighbours differ
            // both across and down.
            place("Block", block, {x, y}, "Block", 0, palette[(row + col) % 5]);
        }
}

void buildSlicedAndTiled(float y) {
    auto panelTex = ProceduralTexture::RoundedRect(48, 48, 16.f, Color::FromRGBA8(38, 50, 80), 4.f,
                                                   Color::FromRGBA8(120, 160, 255));
    auto panel = Sprite::FromTexture(panelTex);
    // The borders take 36 of the 48 pixels and leave a 12 pixel middle to stretch. They also cover
    // the 16 pixel corner radius, so the rounding is not distorted.
    panel->border = {18, 18, 18, 18};
    label("sliced", {-2.0f, y + 0.95f}, 22);
    auto* wide = place("Sliced wide", panel, {-2.6f, y}, "Default", 0);
    wide->drawMode = SpriteDrawMode::Sliced;
    // The 18 pixel borders stay 0.18 units wide, so the middle stretches to 1.24 x 0.84 units.
    wide->size = {1.6f, 1.2f};
    auto* tall = place("Sliced tall", panel, {-1.2f, y}, "Default", 0);
    tall->drawMode = SpriteDrawMode::Sliced;
    tall->size = {0.8f, 1.5f};

    label("tiled", {1.6f, y + 0.95f}, 22);
    auto tile = Sprite::FromTexture(ProceduralTexture::Ring(40, 6.f, Color::FromRGBA8(255, 220, 120)));
    auto* tiled = place("Tiled", tile, {1.6f, y}, "Default", 0);
    tiled->drawMode = SpriteDrawMode::Tiled;
    // The size need not be a multiple of the tile: the last column and row are cut where they pass
    // the edge.
    tiled->size = {2.8f, 1.2f};
}

void buildFlipsAndAnimation(float y) {
    auto bar = Sprite::FromTexture(shadedBar());
    label("flipX, rotation", {-1.9f, y + 0.7f}, 22);
    place("Bar", bar, {-3.0f, y}, "Default", 0);
    // The pivot is at the centre, so the flip mirrors the bar in place and only the shading
    // changes sides.
    place("Bar flipX", bar, {-1.9f, y}, "Default", 0)->flipX = true;
    auto* turned = place("Bar rotated", bar, {-0.8f, y}, "Default", 0);
    turned->transform()->SetRotation(30.f);

    label("animator", {1.9f, y + 0.7f}, 22);
    auto star = Sprite::FromTexture(ProceduralTexture::Circle(64, Color::white()));
    auto* pulse = place("Pulse", star, {1.9f, y}, "Ball", 0, Color::FromRGBA8(255, 240, 160));
    auto clip = std::make_shared<AnimationClip>("pulse", true);
    // Scale and alpha both end on the values they start with, at the same time 1.2, so a repeat
    // joins without a jump.
    clip->AddScale({{0.f, {0.8f, 0.8f}}, {0.6f, {1.2f, 1.2f}}, {1.2f, {0.8f, 0.8f}}});
    clip->AddAlpha({{0.f, 1.f}, {0.6f, 0.75f}, {1.2f, 1.f}});
    auto* animator = pulse->gameObject()->AddComponent<Animator>();
    animator->AddState("Pulse", clip);
}

// Creates an object with a particle system on the Effect layer and returns the system for the
// caller to configure.
ParticleSystem* particles(const char* name, Vector2 pos) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->SetSortingLayerName("Effect");
    return ps;
}

void buildEffects(float y) {
    label("particles", {0.f, y + 1.2f}, 22);
    // A looping burst, like a block breaking, and a steady fountain beside it.
    auto* burst = particles("Burst", {-1.6f, y});
    burst->shape = ParticleSystem::ShapeType::Point;
    burst->duration = 1.f;
    // With no steady rate, the particles come from the burst entry alone, 40 at time 0. Lifetimes
    // end at 1.0, the same as the duration, so one burst has died out when the next begins.
    burst->rateOverTime = 0.f;
    burst->bursts = {{0.f, 40}};
    burst->startLifetime = {0.7f, 1.0f};
    burst->startSpeed = {0.8f, 2.2f};
    burst->startSize = {0.12f, 0.3f};
    burst->startColor = {Color::FromRGBA8(255, 230, 120), Color::FromRGBA8(255, 120, 60)};
    // Full colour for the first 60% of a particle's life, then only alpha falls to 0.
    burst->colorOverLifetime =
        Gradient({{0.f, Color::white()}, {0.6f, Color::white()}, {1.f, Color{1.f, 1.f, 1.f, 0.f}}});
    burst->sizeOverLifetime = AnimationCurve::Linear(0.f, 1.f, 1.f, 0.4f);
    burst->randomSeed = 7;

    auto* fountain = particles("Fountain", {1.6f, y - 0.8f});
    fountain->shape = ParticleSystem::ShapeType::Cone;
    fountain->coneAngle = 15.f;
    fountain->radius = 0.1f;
    // With lifetimes of 1.0 to 1.4, averaging 1.2, about 60 x 1.2 = 72 particles are alive once
    // the fountain is running.
    fountain->rateOverTime = 60.f;
    fountain->startLifetime = {1.0f, 1.4f};
    fountain->startSpeed = {3.5f, 4.2f};
    fountain->startSize = {0.1f, 0.18f};
    fountain->gravityModifier = 0.6f;
    fountain->startColor = {Color::FromRGBA8(120, 220, 255), Color::FromRGBA8(170, 120, 255)};
    fountain->colorOverLifetime = Gradient({{0.f, Color::white()}, {1.f, Color{1.f, 1.f, 1.f, 0.f}}});
    fountain->randomSeed = 11;
}
}  // namespace

void SpriteGallery::Register() {
    SceneManager::Register(kSceneName, [] { Build(); });
}

void SpriteGallery::Build() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    // Larger z is farther away, so -10 puts the camera in front of the sprites, which lie between
    // z = -1 and z = 1.
    camGo->transform()->SetPosition({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<Camera>();
    // This is half the visible height, giving 12.8 units; the 9:16 aspect then gives 7.2 units
    // across, the area the layout below is made for.
    cam->orthographicSize = kHalfHeight;
    cam->fixedAspect = 9.f / 16.f;
    cam->backgroundColor = Color::FromRGBA8(22, 26, 40);

    // Background: a faint checker tiled over the whole playfield.
    auto checker = std::make_shared<Texture>(32, 32, "checker");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Integer division splits the image into four 16 pixel squares: (0, 0) and (16, 16)
            // are dark, (16, 0) and (0, 16) are light.
            bool dark = ((x / 16) + (y / 16)) % 2 == 0;
            uint8_t v = dark ? 30 : 36;
            size_t i = (static_cast<size_t>(y) * 32 + static_cast<size_t>(x)) * 4;
            checker->pixels()[i] = v;
            checker->pixels()[i + 1] = static_cast<uint8_t>(v + 6);
            checker->pixels()[i + 2] = static_cast<uint8_t>(v + 22);
            checker->pixels()[i + 3] = 255;
        }
    // Point filtering keeps the edges between the squares sharp.
    checker->filter = FilterMode::Point;
    auto* bg = place("Background", Sprite::FromTexture(checker, 100.f), {0.f, 0.f}, "Background", 0);
    bg->drawMode = SpriteDrawMode::Tiled;
    // A tile is 0.32 units, so this takes about 23 x 40 = 920 tiles, well below
    // SpriteRenderer::kMaxTiles. The 23rd column is cut in half.
    bg->size = {7.2f, 12.8f};

    label("Brick Volley - sprites", {0.f, 5.9f}, 40);
    // The heights passed from here on place the groups by hand: captions sit 0.7 to 1.2 units
    // above their group, so moving one group means checking the next.
    buildBlocks(5.0f);
    auto disc = Sprite::FromTexture(ProceduralTexture::Circle(80, Color::white()));
    buildSorting(disc, 2.0f);
    buildSlicedAndTiled(0.0f);
    buildFlipsAndAnimation(-2.0f);
    buildEffects(-4.4f);

    // A few balls resting at the launch line.
    auto ball = Sprite::FromTexture(ProceduralTexture::Circle(32, Color::white()));
    // The balls sit at x = -0.6 to 0.6, with their centres 0.3 units above the lower edge at -6.4.
    for (int i = 0; i < 5; ++i) place("Ball", ball, {-0.6f + 0.3f * static_cast<float>(i), -6.1f}, "Ball", 0);
}

}  // namespace engine
