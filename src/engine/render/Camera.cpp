/*
 * Maps points between world, viewport and screen space for a camera, and builds the matrix that
 * takes world points to target pixels. PixelRectIn is the base: aspect() divides its sides, the
 * view width follows from aspect(), and the viewport conversions use these. The world/screen
 * conversions chain through viewport space. A camera is in the render system's list between
 * OnEnable and OnDisable, and main() searches that list.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Backend.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
Vector2 rotate(Vector2 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
}  // namespace

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras())
        if (c->CompareTag("MainCamera")) return c;
    return rs->cameras().empty() ? nullptr : rs->cameras().front();
}

void Camera::OnEnable() {
    RenderSystem::Get().RegisterCamera(this);
}

void Camera::OnDisable() {
    // Find may give null, and then there is no list to leave.
    if (RenderSystem* rs = RenderSystem::Find()) rs->UnregisterCamera(this);
}

Vector2Int Camera::currentScreen() const {
    if (RenderSystem* rs = RenderSystem::Find()) return rs->targetSize();
    return {Screen::width(), Screen::height()};
}

Rect Camera::LetterboxRect(Vector2Int screen, float aspect) {
    if (screen.x <= 0 || screen.y <= 0 || aspect <= 0.f) return {0.f, 0.f, 1.f, 1.f};
    float screenAspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    // A screen wider than the box gets side bars, otherwise bars above and below. For 1920x1080
    // and aspect 0.5625, w is 0.5625 / 1.778 = 0.316 and x is 0.342.
    if (screenAspect > aspect) {
        float w = aspect / screenAspect;
        return {(1.f - w) * 0.5f, 0.f, w, 1.f};
    }
    float h = screenAspect / aspect;
    return {0.f, (1.f - h) * 0.5f, 1.f, h};
}

Rect Camera::PixelRectIn(Vector2Int screen) const {
    // The edges are clamped, not the size, so a rect hanging off the screen loses only its outside
    // part: x -0.25 with width 0.5 becomes 0 to 0.25.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    Rect r{x0 * static_cast<float>(screen.x), y0 * static_cast<float>(screen.y),
           (x1 - x0) * static_cast<float>(screen.x), (y1 - y0) * static_cast<float>(screen.y)};
    if (fixedAspect > 0.f && r.width > 0.f && r.height > 0.f) {
        if (r.width / r.height > fixedAspect) {
            float w = r.height * fixedAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / fixedAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    return r;
}

Rect Camera::pixelRect() const {
    return PixelRectIn(currentScreen());
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty viewport counts as square, which avoids a division by zero and keeps the view width
    // finite.
    return r.height > 0.f && r.width > 0.f ? r.width / r.height : 1.f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 cam = transform()->position();
    // Turning by the negative angle undoes the camera's rotation, leaving the offset along the
    // view's own axes.
    Vector2 local = rotate(Vector2{world.x - cam.x, world.y - cam.y}, -transform()->rotation());
    float halfH = orthographicSize, halfW = orthographicWidth();
    // Maps -half..+half to 0..1: with size 5, a local y of 2.5 gives 0.75. A zero-sized view
    // yields the centre.
    return {halfW != 0.f ? local.x / (2.f * halfW) + 0.5f : 0.5f,
            halfH != 0.f ? local.y / (2.f * halfH) + 0.5f : 0.5f, world.z - cam.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Vector3 cam = transform()->position();
    Vector2 local{(viewport.x - 0.5f) * 2.f * orthographicWidth(),
                  (viewport.y - 0.5f) * 2.f * orthographicSize};
    Vector2 w = rotate(local, transform()->rotation());
    return {cam.x + w.x, cam.y + w.y, cam.z + viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Rect r = pixelRect();
    return {r.width != 0.f ? (screen.x - r.x) / r.width : 0.f,
            r.height != 0.f ? (screen.y - r.y) / r.height : 0.f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Transform::Affine Camera::WorldToPixelMatrix(Vector2Int target) const {
    Rect pr = PixelRectIn(target);
    // Pixels per world unit, 108 for height 1080 and size 5. One scale serves both axes because
    // the view width follows the viewport's aspect.
    float s = orthographicSize != 0.f ? pr.height / (2.f * orthographicSize) : 0.f;
    float r = transform()->rotation() * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    Vector3 c = transform()->position();
    float cx = pr.x + pr.width * 0.5f;
    // Flips the bottom-left origin to the top-left one; the negated d flips the y direction to
    // match.
    float cy = static_cast<float>(target.y) - (pr.y + pr.height * 0.5f);
    Transform::Affine m;
    m.a = s * cs;
    m.c = s * sn;
    // Chosen so that the camera's own position lands on the viewport centre (cx, cy).
    m.tx = cx - s * (cs * c.x + sn * c.y);
    m.b = s * sn;
    m.d = -s * cs;
    m.ty = cy + s * (-sn * c.x + cs * c.y);
    m.z = c.z;
    return m;
}

}  // namespace engine
