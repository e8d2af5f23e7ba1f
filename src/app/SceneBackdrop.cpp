/*
 * Builds three separate root objects: camera, event system and canvas. The camera comes first
 * because the canvas is drawn through it, and the title hangs under the canvas.
 */
#include "app/SceneBackdrop.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
// The product's name is the same in every language.
constexpr const char* kTitle = "BRICK VOLLEY";
const engine::Color kBack = engine::Color::FromRGBA8(24, 30, 58);
const engine::Color kTitleColor = engine::Color::FromRGBA8(255, 204, 77);
}  // namespace

engine::GameObject* SceneBackdrop::Build() {
    engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({0.f, 0.f, -10.f});
    auto* cam = camObject->AddComponent<engine::Camera>();
    // This is half the visible height: 1280 / 100 / 2 = 6.4 units.
    cam->orthographicSize = 6.4f;  // 720 x 1280 at 100 pixels per unit, as the play scene
    // Holds the width to 12.8 * 9 / 16 = 7.2 units, the 720 pixels of the layout, whatever the
    // screen's shape.
    cam->fixedAspect = 9.f / 16.f;
    cam->backgroundColor = kBack;

    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>("Backdrop");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    // Halfway between matching the width (0) and the height (1), so both count equally in the
    // scale.
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    engine::RectTransform* title = engine::RectTransform::Create("Title", root->transform());
    // The anchors span the full width at mid-height, so the size below is relative across and
    // absolute down: a 720-wide canvas gives a title 720 - 80 = 640 wide and 160 high.
    title->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
    title->SetSizeDelta({-80.f, 160.f});
    title->SetAnchoredPosition({0.f, 120.f});
    auto* text = title->gameObject()->AddComponent<engine::Text>();
    text->text = kTitle;
    text->fontSize = 84;
    text->bold = true;
    text->color = kTitleColor;
    text->alignment = engine::TextAnchor::MiddleCenter;
    // The title is decoration and must not take touches meant for other elements.
    text->raycastTarget = false;
    return root;
}
