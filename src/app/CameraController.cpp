/*
 * Fits the camera's viewport and orthographic size to the screen and tells listeners the new size.
 * Awake finds the camera, notes its design size and adds the background camera; Update then calls
 * SetResolution, which acts only when the screen size has changed. The listeners and their owner
 * list are static and must change together.
 */
#include "app/CameraController.h"

#include <algorithm>

#include "engine/core/Backend.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace {
constexpr float kDesignAspect = CameraController::WIDTH_TARGET / CameraController::HEIGHT_TARGET;
}

std::vector<const void*>& CameraController::owners() {
    static std::vector<const void*> list;
    return list;
}

engine::Rect CameraController::LetterboxRect(int width, int height) {
    if (width <= 0 || height <= 0) return {0.f, 0.f, 1.f, 1.f};
    const float a = static_cast<float>(width) / static_cast<float>(height);
    if (a > kDesignAspect) {
        // 1920 x 1080 gives a = 1.778, so w = 0.5625 / 1.778 = 0.316 and the viewport starts at
        // 0.342.
        const float w = kDesignAspect / a;
        return {(1.f - w) * 0.5f, 0.f, w, 1.f};
    }
    // 1080 x 2400 gives a = 0.45, so h = 0.8 with bars of 0.1 above and below.
    const float h = a / kDesignAspect;
    return {0.f, (1.f - h) * 0.5f, 1.f, h};
}

float CameraController::FitSize(float designSize, float aspect) {
    if (aspect <= 0.f) return designSize;
    // In design units: max(640, 360 / aspect), scaled to the camera's own units.
    const float half = HEIGHT_TARGET * 0.5f;
    // At aspect 0.45 the width needs 360 / 0.45 = 800 against 640, so the size grows by 1.25; from
    // 0.5625 up it is unchanged.
    return designSize * std::max(half, WIDTH_TARGET * 0.5f / aspect) / half;
}

void CameraController::InitializeCallback(const void* owner, std::function<void(int, int)> listener) {
    auto& list = owners();
    if (std::find(list.begin(), list.end(), owner) != list.end()) return;
    list.push_back(owner);
    OnRefreshResolution.Add(std::move(listener), owner);
}

void CameraController::RemoveCallback(const void* owner) {
    auto& list = owners();
    auto it = std::find(list.begin(), list.end(), owner);
    if (it == list.end()) return;
    list.erase(it);
    OnRefreshResolution.RemoveAll(owner);
}

void CameraController::Awake() {
    engine::Camera* cam = GetComponent<engine::Camera>();
    if (!cam) cam = engine::Camera::main();
    m_cam = cam;
    if (!cam) return;
    // Kept apart because SetResolution overwrites orthographicSize; fitting from that value would
    // compound the growth with each change.
    m_designSize = cam->orthographicSize;
    // This controller letterboxes; the camera's own fixed ratio would only repeat it.
    cam->fixedAspect = 0.f;
    // Read before the background camera is created under the same transform, or that could be
    // taken for the first child.
    if (cam->transform()->childCount() > 0) m_processFX = cam->transform()->GetChild(0)->gameObject();

    engine::GameObject* back = engine::GameObject::Create(kBackgroundName, cam->transform());
    auto* behind = back->AddComponent<engine::Camera>();
    behind->backgroundColor = engine::Color::black();
    // Mask 0 draws no objects, which leaves just the black background.
    behind->cullingMask = 0;
    behind->orthographicSize = cam->orthographicSize;
    behind->depth = cam->depth - 1;
    SetResolution();
}

void CameraController::Update() {
    SetResolution();
}

void CameraController::SetResolution() {
    engine::Camera* cam = m_cam.get();
    const int width = engine::Screen::width(), height = engine::Screen::height();
    if (!cam || (width == m_currentScreenWidth && height == m_currentScreenHeight)) return;
    m_currentScreenWidth = width;
    m_currentScreenHeight = height;
    // The rect goes first because the size is fitted to the letterboxed viewport; listeners come
    // last and see both updated.
    cam->rect = LetterboxRect(width, height);
    cam->orthographicSize = FitSize(m_designSize, cam->aspect());
    OnRefreshResolution.Invoke(width, height);
}

void CameraController::SetGraphicOption(bool on) {
    if (engine::GameObject* fx = m_processFX.get()) fx->SetActive(on);
}

void CameraController::OnDestroy() {
    OnRefreshResolution.Clear();
    owners().clear();
}
