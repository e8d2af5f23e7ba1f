// The window draws a frame only when its picture changed: a frame drawing exactly what the last
// one drew is neither drawn nor presented, until something moves, a texture changes or the
// window is exposed. SDL's dummy video driver, the real frame loop.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

TEST(FrameSkip, OnlyFramesThatChangeThePictureAreDrawn) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::unique_ptr<SdlBackend> owned = SdlBackend::Create();
    ASSERT_TRUE(owned) << SDL_GetError();
    SdlBackend* backend = owned.get();
    Application app(std::move(owned));
    app.SetTargetFrameRate(100000);  // no frame cap
    auto* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    camera->transform()->SetPosition({0.f, 0.f, -10.f});
    auto texture = ProceduralTexture::Solid(8, 8, Color::red());
    auto* sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::FromTexture(texture);

    auto drawnOver = [&](int frames) {
        uint64_t before = backend->drawnFrames();
        for (int i = 0; i < frames; ++i) app.Tick();
        return backend->drawnFrames() - before;
    };
    EXPECT_EQ(drawnOver(5), 1u);  // the first picture, then nothing new
    sprite->transform()->SetPosition({0.5f, 0.f, 0.f});
    EXPECT_EQ(drawnOver(5), 1u);
    sprite->color = Color::green();
    EXPECT_EQ(drawnOver(3), 1u);
    texture->pixels()[0] = 0;  // same geometry, new texels
    texture->MarkDirty();
    EXPECT_EQ(drawnOver(3), 1u);
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(backend->window());
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    EXPECT_EQ(drawnOver(3), 1u);  // the window lost its picture: drawn again, once
    EXPECT_EQ(drawnOver(3), 0u);
}
