#include "ui/MenuKit.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CanvasEvent.h"

using engine::RectTransform;

namespace MenuKit {

RectTransform* Box(const std::string& name, engine::Transform* parent, float x, float y, float w, float h) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    rt->SetPivot({0.f, 1.f});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, -y});
    return rt;
}

RectTransform* Centered(const std::string& name, engine::Transform* parent, float x, float y, float w,
                        float h) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
}

RectTransform* Fill(const std::string& name, engine::Transform* parent) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->StretchToParent();
    return rt;
}

engine::Image* AddImage(RectTransform* rt, std::shared_ptr<engine::Sprite> sprite, engine::Color color,
                        bool catches) {
    auto* img = rt->gameObject()->AddComponent<engine::Image>();
    const bool bordered = sprite && (sprite->border[0] > 0.f || sprite->border[2] > 0.f);
    img->sprite = std::move(sprite);
    img->type = bordered ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
    img->preserveAspect = !bordered && img->sprite;
    img->color = color;
    img->raycastTarget = catches;
    return img;
}

engine::Text* AddLabel(RectTransform* rt, const std::string& text, int size, engine::Color color,
                       engine::TextAnchor align) {
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->bold = true;
    t->raycastTarget = false;
    t->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = size;
    t->resizeTextMinSize = std::max(12, size / 2);
    return t;
}

engine::Animator* AddPressAnimation(engine::GameObject* go) {
    static const auto normal = [] {
        auto c = std::make_shared<engine::AnimationClip>("Normal");
        c->AddScale({{0.f, {1.f, 1.f}}});
        return c;
    }();
    static const auto pressed = [] {
        auto c = std::make_shared<engine::AnimationClip>("Pressed");
        c->AddScale({{0.f, {1.f, 1.f}}, {0.06f, {0.92f, 0.92f}}});
        return c;
    }();
    static const auto selected = [] {
        auto c = std::make_shared<engine::AnimationClip>("Selected");
        c->AddScale({{0.f, {0.92f, 0.92f}}, {0.05f, {1.04f, 1.04f}}, {0.1f, {1.f, 1.f}}});
        return c;
    }();
    auto* a = go->AddComponent<engine::Animator>();
    a->useUnscaledTime = true;  // menus stay lively while the stage is paused
    a->AddState("Normal", normal);
    a->AddState("Pressed", pressed);
    a->AddState("Selected", selected);
    a->AddTransition({"", "Pressed", "Pressed"});
    a->AddTransition({"", "Selected", "Selected"});
    return a;
}

engine::GameObject* PopupRoot(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::CreateWith<RectTransform>(name, parent, false);
    auto* canvas = go->AddComponent<engine::Canvas>();
    // Drawn by the main camera, like the stage screen: the popup letterboxes with the field.
    if (engine::Camera* cam = engine::Camera::main()) {
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        canvas->SetPlaneDistance(3.f);
    }
    canvas->SetSortingLayerName("UI");
    go->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    go->AddComponent<CanvasEvent>();
    return go;
}

std::shared_ptr<engine::Sprite> AtlasSprite(const std::string& atlas, const std::string& name) {
    auto& store = engine::Application::Get().assets();
    if (!store.Has(atlas)) return nullptr;
    auto loaded = store.Load<engine::SpriteAtlas>(atlas);
    return loaded ? loaded->GetSprite(name) : nullptr;
}

std::shared_ptr<engine::Sprite> AddressSprite(const std::string& address) {
    auto& store = engine::Application::Get().assets();
    return store.Has(address) ? store.Load<engine::Sprite>(address) : nullptr;
}

std::shared_ptr<engine::Sprite> RoundTile() {
    auto s = engine::Sprite::FromTexture(
        engine::ProceduralTexture::RoundedRect(64, 64, 18.f, engine::Color::white()));
    s->border = {22.f, 22.f, 22.f, 22.f};
    return s;
}

std::shared_ptr<engine::Sprite> Disc() {
    return engine::Sprite::FromTexture(engine::ProceduralTexture::Circle(64, engine::Color::white()));
}

}  // namespace MenuKit
