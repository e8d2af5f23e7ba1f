/*
 * Builds the background canvas in one of three ways. KindOf turns the setting into a kind, and
 * Build makes an inactive canvas with a stretched "City" rect, gathers three pictures through
 * cityArt and passes both to buildPanels, buildRaw or buildSprites. Each builder adds its own
 * background component, gives it colours and speeds through setTimeOfDay, then creates the layers
 * and stores them in that component's fields. Pictures that cannot be found are replaced by ones
 * drawn here pixel by pixel. The caller activates the canvas, as the scene from RegisterScene
 * does.
 */
#include "ui/CityBackground.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "platform/Settings.h"
#include "stage/StageScene.h"
#include "ui/MainBackground.h"
#include "ui/MainBackground_Raw.h"
#include "ui/MainBackground_UI.h"
#include "ui/MenuKit.h"

using engine::Color;
using engine::RectTransform;

namespace {

/// Colours of the four periods: morning, day, dusk, night.
constexpr std::array<Color, 4> kSky = {Color::FromRGBA8(255, 206, 168), Color::FromRGBA8(120, 192, 255),
                                       Color::FromRGBA8(250, 128, 104), Color::FromRGBA8(34, 42, 96)};
// Index for index the same periods as kSky, so a period added or moved in one array must be added
// or moved in the other.
constexpr std::array<Color, 4> kBuildings = {Color::FromRGBA8(122, 104, 150), Color::FromRGBA8(62, 104, 168),
                                             Color::FromRGBA8(102, 52, 96), Color::FromRGBA8(20, 24, 56)};
/// Canvas units per second.
constexpr float kSpeedBack = 12.f;
// More than twice the back speed, so the near buildings pass the far ones and the city gains
// depth.
constexpr float kSpeedFront = 26.f;
constexpr float kBackHeight = 620.f;
constexpr float kFrontHeight = 440.f;
/// The ground the scrolling cities stand on, canvas units.
constexpr float kGroundHeight = 40.f;
/// Drawn stand-ins are a quarter of the drawn size.
constexpr int kStandInScale = 4;

/// A white skyline of random towers with darker windows, `w` x `h` pixels, the same for a seed.
std::shared_ptr<engine::Sprite> skyline(int w, int h, uint32_t seed, float minHeight) {
    auto tex = std::make_shared<engine::Texture>(w, h, "city_standin_" + std::to_string(seed));
    auto& px = tex->pixels();
    uint32_t s = seed;
    auto next = [&s] {
        // Unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same sequence of
        // numbers on every platform.
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and
        // stays below 1.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    // One tower per round. The draws come in a fixed order (width, height, gap), so adding or
    // moving a next() call changes the whole skyline of a seed.
    for (int x = 0; x < w;) {
        // From 8 to 25 pixels, as next() never reaches 1.
        int width = 8 + static_cast<int>(next() * 18.f);
        // Row 0 is the top, so a taller tower has a smaller `top`. With h = 155 and minHeight =
        // 0.35, a draw of 0 gives row 100 (a tower of 55 pixels) and a draw of 0.5 gives row 50
        // (105 pixels).
        int top = static_cast<int>((1.f - (minHeight + next() * (1.f - minHeight))) * static_cast<float>(h));
        // The last tower is cut off at the right edge of the texture, which keeps the writes
        // inside the pixel buffer.
        for (int xx = x; xx < std::min(w, x + width); ++xx)
            for (int y = top; y < h; ++y) {
                // Windows are single pixels, every fourth column from column 2 and every fifth row
                // from row 3, but not in a tower's last two columns: a tower 8 wide has them in
                // column 2 only, one 10 wide in columns 2 and 6.
                bool window = (xx - x) % 4 == 2 && (y - top) % 5 == 3 && xx - x < width - 2;
                // Four bytes a pixel, row after row; the fourth is the alpha.
                size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(xx)) * 4;
                px[i] = px[i + 1] = px[i + 2] = window ? 200 : 255;
                px[i + 3] = 255;
            }
        // Leaves a gap of 0 to 2 pixels. Gaps and the space above the towers are not written and
        // keep what the new texture holds.
        x += width + static_cast<int>(next() * 3.f);
    }
    tex->MarkDirty();
    return engine::Sprite::FromTexture(tex);
}

// A narrow vertical gradient is enough here, since the layers stretch it over the whole sky.
std::shared_ptr<engine::Sprite> sky() {
    auto tex = std::make_shared<engine::Texture>(4, 64, "city_standin_sky");
    auto& px = tex->pixels();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 4; ++x) {
            size_t i = (static_cast<size_t>(y) * 4 + static_cast<size_t>(x)) * 4;
            // Integer steps from 200 in row 0 to 255 in row 63; row 32 gives 200 + 1760 / 63 =
            // 227.
            auto v = static_cast<uint8_t>(200 + y * 55 / 63);  // lighter towards the horizon
            px[i] = px[i + 1] = px[i + 2] = v;
            px[i + 3] = 255;
        }
    tex->MarkDirty();
    return engine::Sprite::FromTexture(tex);
}

// Anchored and pivoted at the lower left, so the anchored x is the distance of the panel's left
// edge from the city's. A panel and its clone both start at x = 0.
RectTransform* panel(const char* name, engine::Transform* parent, float height) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rt->SetPivot({0.f, 0.f});
    rt->SetSizeDelta({MainBackground_UI::kPanelWidth, height});
    rt->SetAnchoredPosition({0.f, 0.f});
    return rt;
}

// The picture takes no raycasts, so it does not catch pointer events meant for other controls.
engine::Image* picture(RectTransform* rt, std::shared_ptr<engine::Sprite> sprite) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->sprite = std::move(sprite);
    image->raycastTarget = false;
    return image;
}

/// The city's three pictures: the generated art, or drawn stand-ins when it is missing.
struct CityArt {
    std::shared_ptr<engine::Sprite> sky, back, front;
};
CityArt cityArt() {
    auto art = [](const char* address, std::shared_ptr<engine::Sprite> standIn) {
        auto s = MenuKit::AddressSprite(address);
        return s ? s : standIn;
    };
    const int w = static_cast<int>(MainBackground_UI::kPanelWidth) / kStandInScale;
    return {
        art("Sprite/City/Sky.png", sky()),
        art("Sprite/City/Back.png", skyline(w, static_cast<int>(kBackHeight) / kStandInScale, 17u, 0.35f)),
        art("Sprite/City/Front.png", skyline(w, static_cast<int>(kFrontHeight) / kStandInScale, 5u, 0.3f))};
}

// The kinds measure speed differently: moving panels take canvas units per second (scale 1),
// scrolling textures take texture widths per second, hence their scale of 1 / kPanelWidth.
void setTimeOfDay(BackgroundTimeOfDay* bg, float speedScale) {
    bg->COLOR_BACKGROUND = kSky;
    bg->COLOR_BUILDING = kBuildings;
    bg->SPEED_BACK = kSpeedBack * speedScale;
    bg->SPEED_FRONT = kSpeedFront * speedScale;
}

/// Image panels that move across the screen.
void buildPanels(RectTransform* city, const CityArt& art, engine::Vector2 /*reference*/) {
    auto* bg = city->gameObject()->AddComponent<MainBackground_UI>();
    setTimeOfDay(bg, 1.f);
    RectTransform* skyRect = RectTransform::Create("Sky", city);
    skyRect->StretchToParent();
    bg->m_backgroundImage = picture(skyRect, art.sky);
    // Each layer has two equal panels sharing one sprite, so that one can follow the other as they
    // move across the screen.
    RectTransform* b1 = panel("BackBuilding", city, kBackHeight);
    RectTransform* b2 = panel("BackBuildingClone", city, kBackHeight);
    RectTransform* f1 = panel("FrontBuilding", city, kFrontHeight);
    RectTransform* f2 = panel("FrontBuildingClone", city, kFrontHeight);
    bg->m_backBuildingRect = b1;
    bg->m_backBuildingCloneRect = b2;
    bg->m_frontBuildingRect = f1;
    bg->m_frontBuildingCloneRect = f2;
    bg->m_backBuildingImage = picture(b1, art.back);
    bg->m_backBuildingCloneImage = picture(b2, art.back);
    bg->m_frontBuildingImage = picture(f1, art.front);
    bg->m_frontBuildingCloneImage = picture(f2, art.front);
}

/// The texture of `sprite`, set to repeat so it can scroll (the city's pictures are whole textures).
std::shared_ptr<engine::Texture> repeating(const std::shared_ptr<engine::Sprite>& sprite) {
    if (!sprite || !sprite->texture) return nullptr;
    // Changes the texture itself, so whatever else draws from the same texture repeats as well.
    sprite->texture->wrapMode = engine::TextureWrapMode::Repeat;
    return sprite->texture;
}

/// A layer across the bottom of the city, `height` units high, `bottom` above its lower edge.
RectTransform* strip(const char* name, RectTransform* city, float bottom, float height) {
    RectTransform* rt = RectTransform::Create(name, city);
    // Anchored to both lower corners with a width delta of 0, so the strip is as wide as the city
    // at any screen size.
    rt->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    rt->SetPivot({0.5f, 0.f});
    rt->SetSizeDelta({0.f, height});
    rt->SetAnchoredPosition({0.f, bottom});
    return rt;
}

engine::RawImage* rawPicture(RectTransform* rt, std::shared_ptr<engine::Texture> texture, float uvWidth) {
    auto* image = rt->gameObject()->AddComponent<engine::RawImage>();
    image->texture = std::move(texture);
    // `uvWidth` is the share of the texture shown across the rect: 1 shows the whole width, 0.5
    // half of it.
    image->uvRect = {0.f, 0.f, uvWidth, 1.f};
    image->raycastTarget = false;
    return image;
}

/// Raw images scrolling repeating textures in place, standing on a static ground strip.
void buildRaw(RectTransform* city, const CityArt& art, engine::Vector2 reference) {
    auto* bg = city->gameObject()->AddComponent<MainBackground_Raw>();
    setTimeOfDay(bg, 1.f / MainBackground_UI::kPanelWidth);
    // The share of a panel the reference width shows, so the buildings keep their proportions.
    const float shown = reference.x / MainBackground_UI::kPanelWidth;
    RectTransform* skyRect = RectTransform::Create("Sky", city);
    skyRect->StretchToParent();
    // The sky does not scroll, so it shows its whole texture and skips repeating().
    bg->m_backgroundImage = rawPicture(skyRect, art.sky ? art.sky->texture : nullptr, 1.f);
    // Both building layers start at kGroundHeight, right on top of the ground strip that fills the
    // 40 units below.
    bg->m_backImage = rawPicture(strip("Back", city, kGroundHeight, kBackHeight), repeating(art.back), shown);
    bg->m_frontImage =
        rawPicture(strip("Front", city, kGroundHeight, kFrontHeight), repeating(art.front), shown);
    bg->m_staticImage = rawPicture(strip("Ground", city, 0.f, kGroundHeight), nullptr, 1.f);
    bg->VALUE_BACK_START = 0.f;
    bg->VALUE_FRONT_START = 0.5f;
}

/// A sprite renderer under the city, stretched to `size` canvas units around `centre`; `depth`
/// orders the layers (larger draws first).
engine::SpriteRenderer* layerSprite(const char* name, RectTransform* city,
                                    std::shared_ptr<engine::Sprite> sprite, engine::Vector2 centre,
                                    engine::Vector2 size, float depth) {
    engine::GameObject* go = engine::GameObject::Create(name, city);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(sprite);
    // Without a sprite the size counts as 1 x 1, so the scale below is simply the wanted size.
    engine::Vector2 own = r->sprite ? r->sprite->size() : engine::Vector2{1.f, 1.f};
    go->transform()->SetLocalPosition({centre.x, centre.y, depth});
    // Wanted size over the sprite's own size: a sprite 10 units wide meant to fill 620 gets a
    // scale of 62. The lower bound prevents a division by zero for an empty sprite.
    go->transform()->SetLocalScale({size.x / std::max(own.x, 1e-6f), size.y / std::max(own.y, 1e-6f), 1.f});
    return r;
}

/// World sprite renderers scrolling their repeating pictures in place, over an under strip.
void buildSprites(RectTransform* city, const CityArt& art, engine::Vector2 reference) {
    auto* bg = city->gameObject()->AddComponent<MainBackground>();
    setTimeOfDay(bg, 1.f / MainBackground_UI::kPanelWidth);
    const float w = MainBackground_UI::kPanelWidth;  // wide enough for any portrait screen
    // Positions count from the middle of the city, so the lower edge lies half the reference
    // height below zero.
    const float bottom = -reference.y * 0.5f;
    bg->m_backgroundRenderer = layerSprite("Sky", city, art.sky, {0.f, 0.f}, {w, reference.y}, 3.f);
    // A centre is the lower edge plus half the height. For a reference height of 1000, `bottom` is
    // -500 and the back layer is centred at -150, reaching from -460 to 160.
    bg->m_backRenderer = layerSprite(
        "Back", city, art.back, {0.f, bottom + kGroundHeight + kBackHeight * 0.5f}, {w, kBackHeight}, 2.f);
    bg->m_frontRenderer =
        layerSprite("Front", city, art.front, {0.f, bottom + kGroundHeight + kFrontHeight * 0.5f},
                    {w, kFrontHeight}, 1.f);
    bg->m_underRenderer = layerSprite(
        "Under", city, engine::Sprite::FromTexture(engine::ProceduralTexture::Solid(4, 4, Color::white())),
        {0.f, bottom + kGroundHeight * 0.5f}, {w, kGroundHeight}, 0.f);
    bg->VALUE_BACK_START = 0.f;
    bg->VALUE_FRONT_START = 0.5f;
}

}  // namespace

CityBackground::Kind CityBackground::KindOf(std::string_view value) {
    // An empty value is the normal case of an unset setting and is not logged. The comparison is
    // exact, so "UI" in capitals counts as unknown.
    if (value.empty() || value == "raw") return Kind::Raw;
    if (value == "ui") return Kind::UI;
    if (value == "sprite") return Kind::Sprite;
    engine::Log::Warning("CityBackground - setting {0} names no city ({1}); the raw images are used",
                         kSetting, std::string(value));
    return Kind::Raw;
}

// Reads the setting at each call, so a change shows in the next canvas built, not in one already
// standing.
CityBackground::Kind CityBackground::ConfiguredKind() {
    return KindOf(Settings::GetString(kSetting));
}

engine::GameObject* CityBackground::Build() {
    return Build(ConfiguredKind());
}

engine::GameObject* CityBackground::Build(Kind kind) {
    // Created inactive, so the background component has its layers, colours and speeds before
    // anything is activated.
    engine::GameObject* go =
        engine::GameObject::CreateWith<RectTransform>("UIBackgroundCanvas", nullptr, false);
    auto* canvas = go->AddComponent<engine::Canvas>();
    // Looks for the main camera once, now; without one the canvas keeps its default render mode.
    if (engine::Camera* cam = engine::Camera::main()) {
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        canvas->SetPlaneDistance(6.f);
    }
    canvas->SetSortingLayerName("UI");
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    // The builders lay the city out for this reference resolution, not for the size of the actual
    // screen.
    const engine::Vector2 reference = scaler->referenceResolution;

    RectTransform* city = RectTransform::Create("City", go->transform());
    city->StretchToParent();
    const CityArt art = cityArt();
    // There is no default case: a new Kind needs its own builder here, or the city stays empty.
    switch (kind) {
        case Kind::UI:
            buildPanels(city, art, reference);
            break;
        case Kind::Raw:
            buildRaw(city, art, reference);
            break;
        case Kind::Sprite:
            buildSprites(city, art, reference);
            break;
    }
    return go;
}

void CityBackground::RegisterScene() {
    engine::SceneManager::Register(kSceneName, [] {
        // The camera has to exist and carry its tag before Build runs, since Build asks for the
        // main camera while it sets up the canvas.
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0.f, 0.f, -10.f});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = StageScene::kOrthographicSize;
        Build()->SetActive(true);
    });
}
