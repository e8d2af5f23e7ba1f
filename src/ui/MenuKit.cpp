/*
 * Helpers for building menu screens: a placed rect, a press animation, a canvas watcher and sprite
 * lookups. The lookups ask the asset store whether an address exists before loading it, and give
 * null when it does not, so callers must handle a null sprite. CheckMark() builds on AtlasSprite()
 * and draws its own picture when that gives null.
 */
#include "ui/MenuKit.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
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
    // The three clips are built on the first call and shared by every animator made here, so
    // changing one would change all entries.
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
        // Starts at 0.92, the scale where "Pressed" ends, so the entry doesn't jump; it then
        // overshoots to 1.04 before settling at 1.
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
    // The check for an existing watcher makes repeated calls harmless, and a null root is ignored.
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

// The fallback isn't cached: each call that finds no atlas picture draws a new texture.
std::shared_ptr<engine::Sprite> CheckMark() {
    if (auto s = AtlasSprite(kMenuAtlas, "Slot_Check")) return s;
    constexpr int kSize = 48;
    auto tex = std::make_shared<engine::Texture>(kSize, kSize, "slot_check");
    auto& px = tex->pixels();
    // Distance-squared test to a stroke of the tick, in disc coordinates (-0.5..0.5, y down).
    auto near = [](float x, float y, float ax, float ay, float bx, float by) {
        float dx = bx - ax, dy = by - ay;
        // Clamping t to 0..1 keeps the nearest point on the segment, which gives the stroke round
        // ends. The two end points must differ, or this divides by zero.
        float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
        float ex = ax + t * dx - x, ey = ay + t * dy - y;
        // The limit is a squared distance: its root is about 0.067, or roughly 3.2 of the 48
        // pixels on either side of the line.
        return ex * ex + ey * ey < 0.0045f;
    };
    const engine::Color green = engine::Color::FromRGBA8(46, 190, 100);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The half-pixel shift samples pixel centres, so u runs evenly from about -0.49 at x =
            // 0 to 0.49 at x = 47.
            float u = (static_cast<float>(x) + 0.5f) / kSize - 0.5f,
                  v = (static_cast<float>(y) + 0.5f) / kSize - 0.5f;
            // The two strokes share the point (-0.06, 0.16), the tick's lowest corner, so they
            // join without a gap.
            bool tick = near(u, v, -0.22f, 0.0f, -0.06f, 0.16f) || near(u, v, -0.06f, 0.16f, 0.24f, -0.16f);
            engine::Color c = tick ? engine::Color::white() : green;
            size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
            px[i] = static_cast<uint8_t>(c.r * 255);
            px[i + 1] = static_cast<uint8_t>(c.g * 255);
            px[i + 2] = static_cast<uint8_t>(c.b * 255);
            // The disc's radius is the root of 0.24, about 0.49, just inside the picture's half
            // width of 0.5; pixels beyond it are fully transparent.
            px[i + 3] = u * u + v * v < 0.24f ? 255 : 0;
        }
    tex->MarkDirty();
    return engine::Sprite::FromTexture(tex);
}

}  // namespace MenuKit
