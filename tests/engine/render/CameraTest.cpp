// Camera conversions on letterboxed and pillarboxed screens, and their agreement with the
// pixel mapping drawables use.

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
struct ScreenCase {
    const char* name;
    Vector2Int screen;
    Rect expectedPixels;  // bottom-left origin
};
// A 9:16 view kept on three screens: exact, too wide (bars left and right), too tall (top and bottom).
const ScreenCase kScreens[] = {
    {"exact 9:16", {720, 1280}, {0.f, 0.f, 720.f, 1280.f}},
    {"square", {1000, 1000}, {218.75f, 0.f, 562.5f, 1000.f}},
    {"tall phone", {720, 1600}, {0.f, 160.f, 720.f, 1280.f}},
};

void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ::testing::Test {
  protected:
    HeadlessBackend* backend = new HeadlessBackend();
    Application app{std::unique_ptr<Backend>(backend)};
    Camera* MakeCamera(Vector3 pos, float rotation = 0.f) {
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->transform()->SetPosition(pos);
        cam->transform()->SetRotation(rotation);
        cam->orthographicSize = 6.4f;
        cam->fixedAspect = 9.f / 16.f;
        return cam;
    }
};
}  // namespace

TEST_F(CameraTest, LetterboxedViewportMapsScreenViewportAndWorldBothWays) {
    Camera* cam = MakeCamera({1.f, 2.f, -10.f});
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.name);
        backend->SetScreenSize(c.screen);
        Rect px = cam->pixelRect();
        EXPECT_NEAR(px.x, c.expectedPixels.x, 1e-3f);
        EXPECT_NEAR(px.y, c.expectedPixels.y, 1e-3f);
        EXPECT_NEAR(px.width, c.expectedPixels.width, 1e-3f);
        EXPECT_NEAR(px.height, c.expectedPixels.height, 1e-3f);
        EXPECT_NEAR(cam->aspect(), 0.5625f, 1e-4f);

        // The view spans 7.2 x 12.8 units around the camera whatever the screen.
        expectNear(cam->ViewportToWorldPoint({0.f, 0.f, 10.f}), {1.f - 3.6f, 2.f - 6.4f, 0.f});
        expectNear(cam->ViewportToWorldPoint({1.f, 1.f, 10.f}), {1.f + 3.6f, 2.f + 6.4f, 0.f});
        // Screen corners of the viewport are the view's corners.
        expectNear(cam->ScreenToWorldPoint({px.x, px.y, 10.f}), {-2.6f, -4.4f, 0.f});
        expectNear(cam->ScreenToWorldPoint({px.xMax(), px.yMax(), 10.f}), {4.6f, 8.4f, 0.f});
        // A point in a letterbox bar lies outside the view (viewport beyond 0..1).
        if (px.x > 0.f) {
            EXPECT_LT(cam->ScreenToViewportPoint({px.x * 0.5f, 10.f, 0.f}).x, 0.f);
        }

        for (Vector3 screen :
             {Vector3{px.x + 13.f, px.y + 700.f, 10.f}, Vector3{px.center().x, px.center().y, 3.f}}) {
            expectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(screen)), screen);
            expectNear(cam->ViewportToScreenPoint(cam->ScreenToViewportPoint(screen)), screen);
        }
        Vector3 world{-0.7f, 5.3f, 0.f};
        expectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world);
        expectNear(cam->WorldToScreenPoint({1.f, 2.f, 0.f}), {px.center().x, px.center().y, 10.f});
    }
}

TEST_F(CameraTest, RotatedCameraRoundTripsAndDrawMatrixAgreesWithScreenPoints) {
    Camera* cam = MakeCamera({-3.f, 0.5f, -10.f}, 90.f);
    backend->SetScreenSize({1000, 1000});
    // Turned a quarter counter-clockwise, the view's right edge points up the world's +y.
    expectNear(cam->ViewportToWorldPoint({1.f, 0.5f, 0.f}), {-3.f, 0.5f + 3.6f, -10.f});
    Vector3 world{-2.2f, 1.9f, 0.f};
    expectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world);

    // Drawables map world points to top-left pixels with WorldToPixelMatrix.
    Transform::Affine m = cam->WorldToPixelMatrix({1000, 1000});
    Vector3 s = cam->WorldToScreenPoint(world);
    Vector2 p = m.Apply(world);
    EXPECT_NEAR(p.x, s.x, 1e-2f);
    EXPECT_NEAR(p.y, 1000.f - s.y, 1e-2f);
}

TEST_F(CameraTest, LetterboxRectAndMainCameraSelection) {
    Rect r = Camera::LetterboxRect({1000, 1000}, 0.5625f);
    EXPECT_NEAR(r.x, 0.21875f, 1e-5f);
    EXPECT_NEAR(r.width, 0.5625f, 1e-5f);
    Rect tall = Camera::LetterboxRect({720, 1600}, 0.5625f);
    EXPECT_NEAR(tall.y, 0.1f, 1e-5f);
    EXPECT_NEAR(tall.height, 0.8f, 1e-5f);

    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({});
    Camera* tagged = MakeCamera({});
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
}
