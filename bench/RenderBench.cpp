// Cost of drawing a busy field (not the real stage: see StageBench) through the software renderer at 720 x
// 1280: 100 balls, 99 blocks each with its hit-point number as text, and 300 particles.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/render/SpriteRenderer.h"

namespace {
using namespace engine;

// A block's number, asked of the font library every frame as a stage's text would be (the
// library's cache makes an unchanged number a lookup) and drawn as one quad.
class BlockNumber : public Renderer {
  public:
    int value = 0;
    Rect bounds() const override { return {}; }
    void Draw(RenderContext& context, const Camera* camera) override {
        TextRequest req;
        req.text = std::to_string(value);
        req.pixelSize = 28;
        req.bold = true;
        // The lookup comes before the camera test, so its cost is paid on each Draw, even one that
        // ends up drawing nothing.
        auto image = FontLibrary::Get().Render(req);
        if (!camera || !image->texture) return;
        // Only the centre goes through the camera. The quad takes its size from the image in
        // pixels, so the text is not scaled with the view.
        Vector2 c = camera->WorldToPixelMatrix(context.size()).Apply(transform()->position());
        float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
        const Vector2 corners[4] = {{c.x - w / 2, c.y - h / 2},
                                    {c.x + w / 2, c.y - h / 2},
                                    {c.x + w / 2, c.y + h / 2},
                                    {c.x - w / 2, c.y + h / 2}};
        context.DrawQuad(image->texture.get(), corners, {0.f, 0.f, 1.f, 1.f}, Color::white());
    }
};

// The scene both benchmarks draw. The application comes first among the members because the
// constructor creates game objects, and it is destroyed last.
struct BusyField {
    Application app{std::make_unique<HeadlessBackend>()};
    SoftwareRenderTarget target{720, 1280};
    ParticleSystem* particles = nullptr;

    BusyField() {
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->transform()->SetPosition({3.2f, 3.9f, -10.f});
        cam->orthographicSize = 6.4f;
        // The same shape as the target: 720 / 1280 = 9 / 16.
        cam->fixedAspect = 9.f / 16.f;

        // One sprite is shared by all the blocks; each renderer tints it with its own colour.
        auto blockSprite = Sprite::FromTexture(ProceduralTexture::RoundedRect(
            72, 72, 12.f, Color::white(), 5.f, Color::FromRGBA8(255, 255, 255, 150)));
        for (int i = 0; i < 99; ++i) {
            // Eleven rows of nine: the last block, i = 98, is column 8 of row 10. Its centre is at
            // x = 6.24 and y = 7.8 - 7.8 = 0.
            int col = i % 9, row = i / 9;
            Vector3 pos{0.78f * static_cast<float>(col), 8.19f - 0.39f - 0.78f * static_cast<float>(row)};
            auto* block = GameObject::Create("Block");
            block->transform()->SetPosition(pos);
            auto* r = block->AddComponent<SpriteRenderer>();
            r->sprite = blockSprite;
            // The channels stay within a byte: red runs from 60 to 210 down the rows and blue from
            // 255 to 95 across the columns.
            r->color = Color::FromRGBA8(60 + 15 * row, 140, 255 - 20 * col);
            r->SetSortingLayerName("Block");
            auto* number = GameObject::Create("Number", block->transform())->AddComponent<BlockNumber>();
            // Because 37 and 250 share no factor, the 99 numbers all differ, so no two blocks can
            // share a cached image. Block 7 gets 1 + 259 % 250 = 10.
            number->value = 1 + (i * 37) % 250;
            number->SetSortingLayerName("Block");
            number->SetSortingOrder(5);
        }
        auto ballSprite = Sprite::FromTexture(ProceduralTexture::Circle(24, Color::white()));
        for (int i = 0; i < 100; ++i) {
            auto* ball = GameObject::Create("Ball");
            ball->transform()->SetPosition(
                {0.06f * static_cast<float>(i), 0.2f + 0.05f * static_cast<float>(i % 40)});
            auto* r = ball->AddComponent<SpriteRenderer>();
            r->sprite = ballSprite;
            r->SetSortingLayerName("Ball");
        }
        auto* fx = GameObject::Create("Effect");
        fx->transform()->SetPosition({3.2f, 2.f});
        particles = fx->AddComponent<ParticleSystem>();
        particles->shape = ParticleSystem::ShapeType::Circle;
        particles->radius = 2.f;
        // At 2000 a second the cap of 300 is reached after 0.15 s of simulated time, and a
        // lifetime of 1000 s keeps particles from expiring. The load therefore stays level while
        // it is measured.
        particles->maxParticles = 300;
        particles->rateOverTime = 2000.f;
        particles->startLifetime = 1000.f;
        particles->startSpeed = {0.01f, 0.05f};
        particles->startSize = {0.08f, 0.2f};
        particles->SetSortingLayerName("Effect");
        // Runs untimed frames so that particles have been emitted before the first drawing is
        // measured.
        app.RunFrames(30);
    }
};

void report(benchmark::State& state, const BusyField& f) {
    // 99 blocks and 100 balls. These two counters are written by hand and must follow the loops in
    // BusyField; the particle count is read from the system.
    state.counters["sprites"] = 199;
    state.counters["texts"] = 99;
    state.counters["particles"] = f.particles->particleCount();
}

// Drawing only: sorting, geometry, text lookups and rasterising into the target.
void BM_RenderBusyField(benchmark::State& state) {
    BusyField f;
    // Without a tick between drawings nothing moves, so each iteration draws the same scene.
    for (auto _ : state) Screenshot::Render(f.target);
    report(state, f);
}
BENCHMARK(BM_RenderBusyField)->Unit(benchmark::kMillisecond);

// A whole frame: the engine's tick (particles simulating) and then the drawing.
void BM_TickAndRenderBusyField(benchmark::State& state) {
    BusyField f;
    for (auto _ : state) {
        f.app.Tick();
        Screenshot::Render(f.target);
    }
    report(state, f);
}
BENCHMARK(BM_TickAndRenderBusyField)->Unit(benchmark::kMillisecond);
}  // namespace
