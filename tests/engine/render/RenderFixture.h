#pragma once
// A headless engine drawing into a real software target, with a camera at 100 pixels per unit
// centred on the origin, and helpers to make flat-coloured sprites and read pixels back.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

class RenderTest : public EngineTest {
  protected:
    static constexpr int kSize = 400;  // target pixels; 4 x 4 world units

    void SetUp() override {
        ASSERT_TRUE(target.valid());
        camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        camera->transform()->SetPosition({0.f, 0.f, -10.f});
        camera->orthographicSize = kSize / 200.f;
        camera->backgroundColor = engine::Color::black();
    }

    /// A renderer of a solid `widthPx` x `heightPx` sprite (100 px per unit) at `pos`.
    engine::SpriteRenderer* Solid(engine::Color color, engine::Vector3 pos = {}, int widthPx = 100,
                                  int heightPx = 100, const char* layer = "Default", int order = 0) {
        auto* r = engine::GameObject::Create("sprite")->AddComponent<engine::SpriteRenderer>();
        r->sprite = engine::Sprite::FromTexture(engine::ProceduralTexture::Solid(widthPx, heightPx, color));
        r->transform()->SetPosition(pos);
        r->SetSortingLayerName(layer);
        r->SetSortingOrder(order);
        return r;
    }

    void Draw() { engine::Screenshot::Render(target); }
    /// Pixel at world point (x, y) through the test camera.
    engine::Pixel AtWorld(float x, float y) {
        return target.At(static_cast<int>(kSize / 2 + x * 100.f), static_cast<int>(kSize / 2 - y * 100.f));
    }

    static engine::Pixel Rgb(int r, int g, int b) {
        return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
    }

    engine::SoftwareRenderTarget target{kSize, kSize};
    engine::Camera* camera = nullptr;
};

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}
}  // namespace engine
