// The view fits 9:16 to any screen: bars on the long sides, the design always whole.

#include <gtest/gtest.h>

#include <memory>

#include "app/CameraController.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

TEST(CameraController, LetterboxesEveryScreenShapeToNineBySixteen) {
    struct Case {
        int width, height;
        engine::Rect rect;
    };
    // For 1440x3200 the full width needs a height of 1440 * 16 / 9 = 2560, which is 0.8 of the
    // screen and leaves 0.1 above and below. For 1280x720 the full height needs a width of 405, or
    // 0.316406, with half of the rest, 0.341797, on each side. A zero width yields the full
    // rectangle.
    const Case cases[] = {
        {720, 1280, {0.f, 0.f, 1.f, 1.f}},              // the design itself
        {1440, 3200, {0.f, 0.1f, 1.f, 0.8f}},           // a 20:9 phone: bars above and below
        {1280, 720, {0.341797f, 0.f, 0.316406f, 1.f}},  // a landscape window: bars at the sides
        {0, 720, {0.f, 0.f, 1.f, 1.f}},                 // no screen yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Rect r = CameraController::LetterboxRect(c.width, c.height);
        EXPECT_NEAR(r.x, c.rect.x, 1e-5f);
        EXPECT_NEAR(r.y, c.rect.y, 1e-5f);
        EXPECT_NEAR(r.width, c.rect.width, 1e-5f);
        EXPECT_NEAR(r.height, c.rect.height, 1e-5f);
    }
    // The size is half the view's height. At aspect 0.45 it becomes 6.4 * 0.5625 / 0.45 = 8; at
    // 9:16 or wider it stays as it is.
    EXPECT_FLOAT_EQ(CameraController::FitSize(6.4f, 0.5625f), 6.4f);
    EXPECT_FLOAT_EQ(CameraController::FitSize(6.4f, 0.45f), 8.f) << "a narrower view grows to keep the width";
    EXPECT_FLOAT_EQ(CameraController::FitSize(6.4f, 1.f), 6.4f);
}

TEST(CameraController, FollowsTheScreenAndTellsItsListenersOnce) {
    engine::Application app(std::make_unique<engine::HeadlessBackend>(engine::Vector2Int{1440, 3200}));
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = 6.4f;
    cam->fixedAspect = 9.f / 16.f;
    int heard = 0, owner = 0;
    CameraController::InitializeCallback(&owner, [&](int w, int h) {
        ++heard;
        EXPECT_EQ(w, 1440);
        EXPECT_EQ(h, 3200);
    });
    // The owner's address is the key, so this second callback is ignored.
    CameraController::InitializeCallback(&owner, [&](int, int) { ++heard; });  // already listening
    go->AddComponent<CameraController>();
    app.RunFrames(3);
    EXPECT_EQ(heard, 1) << "once per change, once per listener";
    EXPECT_NEAR(cam->rect.y, 0.1f, 1e-5f);
    EXPECT_NEAR(cam->aspect(), 0.5625f, 1e-4f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 6.4f);
    engine::Transform* back = go->transform()->Find(CameraController::kBackgroundName);
    ASSERT_NE(back, nullptr);
    auto* behind = back->gameObject()->GetComponent<engine::Camera>();
    ASSERT_NE(behind, nullptr);
    // The lower depth puts this camera behind the main one, and its empty mask means it draws no
    // objects.
    EXPECT_LT(behind->depth, cam->depth);
    EXPECT_EQ(behind->cullingMask, 0u);
    // The listener list is static and outlives the test, while the callback refers to local
    // variables.
    CameraController::RemoveCallback(&owner);
    EXPECT_EQ(CameraController::OnRefreshResolution.size(), 0u);
}
