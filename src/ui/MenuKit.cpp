#include "ui/MenuKit.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/RectTransform.h"
#include "ui/CanvasEvent.h"

using engine::RectTransform;

namespace MenuKit {

RectTransform* Centered(const std::string& name, engine::Transform* parent, float x, float y, float w,
                        float h) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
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

void WatchCanvas(engine::GameObject* root) {
    if (root && !root->GetComponent<CanvasEvent>()) root->AddComponent<CanvasEvent>();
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

}  // namespace MenuKit
