#include "ui/CityBackground.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/MainBackground_UI.h"
#include "ui/MenuKit.h"

using engine::Color;
using engine::RectTransform;

namespace {

/// Colours of the four periods: morning, day, dusk, night.
constexpr std::array<Color, 4> kSky = {Color::FromRGBA8(255, 206, 168), Color::FromRGBA8(120, 192, 255),
                                       Color::FromRGBA8(250, 128, 104), Color::FromRGBA8(34, 42, 96)};
constexpr std::array<Color, 4> kBuildings = {Color::FromRGBA8(122, 104, 150), Color::FromRGBA8(62, 104, 168),
                                             Color::FromRGBA8(102, 52, 96), Color::FromRGBA8(20, 24, 56)};
/// Canvas units per second.
constexpr float kSpeedBack = 12.f;
constexpr float kSpeedFront = 26.f;
constexpr float kBackHeight = 620.f;
constexpr float kFrontHeight = 440.f;
/// Drawn stand-ins are a quarter of the drawn size.
constexpr int kStandInScale = 4;

/// A white skyline of random towers with darker windows, `w` x `h` pixels, the same for a seed.
std::shared_ptr<engine::Sprite> skyline(int w, int h, uint32_t seed, float minHeight) {
    auto tex = std::make_shared<engine::Texture>(w, h, "city_standin_" + std::to_string(seed));
    auto& px = tex->pixels();
    uint32_t s = seed;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    for (int x = 0; x < w;) {
        int width = 8 + static_cast<int>(next() * 18.f);
        int top = static_cast<int>((1.f - (minHeight + next() * (1.f - minHeight))) * static_cast<float>(h));
        for (int xx = x; xx < std::min(w, x + width); ++xx)
            for (int y = top; y < h; ++y) {
                bool window = (xx - x) % 4 == 2 && (y - top) % 5 == 3 && xx - x < width - 2;
                size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(xx)) * 4;
                px[i] = px[i + 1] = px[i + 2] = window ? 200 : 255;
                px[i + 3] = 255;
            }
        x += width + static_cast<int>(next() * 3.f);
    }
    tex->MarkDirty();
    return engine::Sprite::FromTexture(tex);
}

std::shared_ptr<engine::Sprite> sky() {
    auto tex = std::make_shared<engine::Texture>(4, 64, "city_standin_sky");
    auto& px = tex->pixels();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 4; ++x) {
            size_t i = (static_cast<size_t>(y) * 4 + static_cast<size_t>(x)) * 4;
            auto v = static_cast<uint8_t>(200 + y * 55 / 63);  // lighter towards the horizon
            px[i] = px[i + 1] = px[i + 2] = v;
            px[i + 3] = 255;
        }
    tex->MarkDirty();
    return engine::Sprite::FromTexture(tex);
}

RectTransform* panel(const char* name, engine::Transform* parent, float height) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rt->SetPivot({0.f, 0.f});
    rt->SetSizeDelta({MainBackground_UI::kPanelWidth, height});
    rt->SetAnchoredPosition({0.f, 0.f});
    return rt;
}

engine::Image* picture(RectTransform* rt, std::shared_ptr<engine::Sprite> sprite) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->sprite = std::move(sprite);
    image->raycastTarget = false;
    return image;
}

}  // namespace

engine::GameObject* CityBackground::Build() {
    engine::GameObject* go =
        engine::GameObject::CreateWith<RectTransform>("UIBackgroundCanvas", nullptr, false);
    auto* canvas = go->AddComponent<engine::Canvas>();
    if (engine::Camera* cam = engine::Camera::main()) {
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        canvas->SetPlaneDistance(6.f);
    }
    canvas->SetSortingLayerName("UI");
    go->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;

    RectTransform* city = RectTransform::Create("City", go->transform());
    city->StretchToParent();
    auto* bg = city->gameObject()->AddComponent<MainBackground_UI>();
    bg->COLOR_BACKGROUND = kSky;
    bg->COLOR_BUILDING = kBuildings;
    bg->SPEED_BACK = kSpeedBack;
    bg->SPEED_FRONT = kSpeedFront;

    auto art = [](const char* address, std::shared_ptr<engine::Sprite> standIn) {
        auto s = MenuKit::AddressSprite(address);
        return s ? s : standIn;
    };
    RectTransform* skyRect = RectTransform::Create("Sky", city);
    skyRect->StretchToParent();
    bg->m_backgroundImage = picture(skyRect, art("Sprite/City/Sky.png", sky()));

    const int w = static_cast<int>(MainBackground_UI::kPanelWidth) / kStandInScale;
    auto back =
        art("Sprite/City/Back.png", skyline(w, static_cast<int>(kBackHeight) / kStandInScale, 17u, 0.35f));
    auto front =
        art("Sprite/City/Front.png", skyline(w, static_cast<int>(kFrontHeight) / kStandInScale, 5u, 0.3f));
    RectTransform* b1 = panel("BackBuilding", city, kBackHeight);
    RectTransform* b2 = panel("BackBuildingClone", city, kBackHeight);
    RectTransform* f1 = panel("FrontBuilding", city, kFrontHeight);
    RectTransform* f2 = panel("FrontBuildingClone", city, kFrontHeight);
    bg->m_backBuildingRect = b1;
    bg->m_backBuildingCloneRect = b2;
    bg->m_frontBuildingRect = f1;
    bg->m_frontBuildingCloneRect = f2;
    bg->m_backBuildingImage = picture(b1, back);
    bg->m_backBuildingCloneImage = picture(b2, back);
    bg->m_frontBuildingImage = picture(f1, front);
    bg->m_frontBuildingCloneImage = picture(f2, front);
    return go;
}
