/*
 * Gives the UI its common look and the pieces to build it from. A Look pairs a sprite with a
 * colour: it comes from the sprite atlases by name, or else from a white shape drawn in code and
 * tinted from the palette. The builders stack on each other, from boxes, images and labels up to
 * buttons, inputs, scroll windows and whole popup frames. The atlas cache is the state they share,
 * and Reset empties it.
 */
#include "ui/UISkin.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "ui/Localization.h"
#include "ui/UIButtonTint.h"
#include "ui/UIScreen.h"
#include "ui/UITextScale.h"

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::Sprite;

namespace UISkin {

const Palette kColors;

namespace {
constexpr const char* kCommonAtlas = "SpriteAtlas/UICommon.spriteatlas";
constexpr const char* kGameAtlas = "SpriteAtlas/UIGame.spriteatlas";
/// The popups' canvases sit this far in front of the camera (the stage screen at 5, the blind
/// at 4): nearer planes draw later within one sorting order.
constexpr float kPopupPlane = 4.5f;

// A function-local static is constructed on first use, so the cache is ready even for a caller
// that runs during static initialisation.
std::map<std::string, std::shared_ptr<engine::SpriteAtlas>>& atlases() {
    static std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> loaded;
    return loaded;
}

std::shared_ptr<Sprite> fromAtlas(const char* atlas, const std::string& name) {
    auto& cache = atlases();
    auto it = cache.find(atlas);
    if (it == cache.end()) {
        std::shared_ptr<engine::SpriteAtlas> a;
        if (engine::Application* app = engine::Application::Current())
            if (app->assets().Has(atlas)) a = app->assets().Load<engine::SpriteAtlas>(atlas);
        // A miss is stored as null as well, so an atlas that is absent is not asked for again
        // until Reset.
        it = cache.emplace(atlas, a).first;
    }
    return it->second ? it->second->GetSprite(name) : nullptr;
}

std::shared_ptr<Sprite> rounded(int w, int h, float radius, float border) {
    // Drawn in white so that the Look's colour alone decides the tint. The same border on all four
    // sides keeps the corners from stretching when the image is sliced; the panel, for instance,
    // uses radius 22 inside a border of 26.
    auto s = Sprite::FromTexture(engine::ProceduralTexture::RoundedRect(w, h, radius, Color::white()));
    s->border = {border, border, border, border};
    return s;
}

Look named(const std::string& name, Look fallback) {
    // The common atlas wins when both hold the name. Atlas art gets white, which leaves its own
    // colours unchanged, while the fallback keeps its palette tint.
    if (auto s = fromAtlas(kCommonAtlas, name)) return {s, Color::white()};
    if (auto s = fromAtlas(kGameAtlas, name)) return {s, Color::white()};
    return fallback;
}
}  // namespace

void Reset() {
    atlases().clear();
}

Look Panel() {
    return named("Panel", {rounded(64, 64, 22.f, 26.f), kColors.panel});
}

Look Button(ButtonColor color) {
    static constexpr const char* kNames[] = {"Button_Green", "Button_Blue", "Button_Red", "Button_Gray"};
    const Color tints[] = {kColors.green, kColors.blue, kColors.red, kColors.gray};
    // The enum value indexes both arrays, so names and tints must stay in the order of
    // ButtonColor.
    auto i = static_cast<size_t>(color);
    return named(kNames[i], {rounded(64, 64, 26.f, 28.f), tints[i]});
}

Look StarOn() {
    return named("Star_On",
                 {Sprite::FromTexture(engine::ProceduralTexture::Circle(64, Color::white())), kColors.gold});
}

Look StarOff() {
    return named("Star_Off",
                 {Sprite::FromTexture(engine::ProceduralTexture::Circle(64, Color::white())), kColors.well});
}

Look GaugeBack() {
    return named("Gauge_Back", {rounded(40, 20, 10.f, 10.f), kColors.well});
}

Look GaugeFill() {
    return named("Gauge_Fill", {rounded(40, 20, 10.f, 10.f), kColors.gold});
}

Look Icon(const std::string& name, const Look& fallback) {
    return named(name, fallback);
}

// ---- builders ------------------------------------------------------------------------------------

RectTransform* Box(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                   bool active) {
    return engine::UIKit::Box(name, parent, x, y, w, h, active);
}

RectTransform* Fill(const std::string& name, engine::Transform* parent) {
    // Unlike Box, this takes no coordinates: the rect follows its parent's size.
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->StretchToParent();
    return rt;
}

Image* AddImage(RectTransform* rt, const Look& look, bool sliced, bool catches) {
    Image* img = engine::UIKit::AddImage(rt, look.sprite, look.color, sliced, catches);
    // Sliced images are meant to stretch, and an image without a sprite is a plain colour area
    // that has to cover its whole rect, as the dim layer does; only real pictures keep their
    // proportions.
    img->preserveAspect = !sliced && look.sprite != nullptr;
    return img;
}

engine::Text* AddLabel(RectTransform* rt, const std::string& text, int size, Color color,
                       engine::TextAnchor align, bool bold) {
    // Words in some languages run long: the label shrinks to its box rather than spill out.
    engine::Text* t = engine::UIKit::AddLabel(rt, text, size, color, align, bold);
    // Without a Localization instance the label keeps the language it was created with.
    if (Localization* loc = Localization::Instance()) t->language = loc->fontLanguage();
    UITextScale::Track(t, size);
    return t;
}

engine::Button* AddButton(Image* back) {
    auto* b = back->gameObject()->AddComponent<engine::Button>();
    b->SetTargetGraphic(back);
    b->colors.pressedColor = Color::FromRGBA8(200, 200, 200);
    b->colors.disabledColor = Color::FromRGBA8(150, 150, 160);
    // UIButtonTint gathers the child graphics on its first Refresh rather than when added, so an
    // icon or label attached after this call, as in MakeButton, is still included.
    back->gameObject()->AddComponent<UIButtonTint>();
    return b;
}

LabelButton MakeButton(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                       ButtonColor color, const std::string& text, const Look& icon) {
    LabelButton out;
    RectTransform* rt = Box(name, parent, x, y, w, h);
    out.button = AddButton(AddImage(rt, Button(color), true, true));
    float textX = 14.f;
    if (icon.sprite) {
        // The icon is a square, at most 64. For a 300 x 100 button, 100 - 28 = 72 is capped to 64,
        // and the icon's y is (100 - 64) / 2 - 3 = 15.
        float s = std::min(h - 28.f, 64.f);
        out.icon = AddImage(Box("Icon", rt, 22.f, (h - s) * 0.5f - 3.f, s, s), icon, false);
        // The label starts where the icon ends: in that example textX is 86 and the label is 300 -
        // 86 - 14 = 200 wide. Without an icon both side margins are 14, which centres the text on
        // the button.
        textX = 22.f + s;
    }
    out.label = AddLabel(Box("Label", rt, textX, 4.f, w - textX - 14.f, h - 16.f), text, kButtonTextSize,
                         Color::white(), engine::TextAnchor::MiddleCenter);
    return out;
}

VerticalScroll MakeVerticalScroll(const std::string& name, engine::Transform* parent, float x, float y,
                                  float w, float h, bool active) {
    VerticalScroll v;
    v.window = Box(name, parent, x, y, w, h, active);
    // Invisible, but it catches touches, so a drag that begins in a gap between rows still reaches
    // the scroll window.
    AddImage(v.window, {nullptr, Color::clear()}, false, true);
    v.window->gameObject()->AddComponent<engine::RectMask2D>();
    v.content = RectTransform::Create("Content", v.window);
    // Anchored across the window's top edge with the pivot on top, so the content matches the
    // window's width and grows downwards. Its height is zero here; whoever fills the list has to
    // set it, or there is nothing to scroll.
    v.content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    v.content->SetPivot({0.5f, 1.f});
    v.content->SetSizeDelta({0.f, 0.f});
    v.content->SetAnchoredPosition({0.f, 0.f});
    v.scroll = v.window->gameObject()->AddComponent<engine::ScrollRect>();
    v.scroll->horizontal = false;
    v.scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    v.scroll->SetContent(v.content);
    return v;
}

TextInput MakeInput(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                    engine::TextAnchor align) {
    TextInput out;
    RectTransform* box = Box(name, parent, x, y, w, h);
    // Borrows the panel's shape but not its colour.
    AddImage(box, {Panel().sprite, kColors.text}, true, true);
    out.field = box->gameObject()->AddComponent<engine::InputField>();
    // The text keeps 24 clear at each side and 10 above and below: a 400 x 80 input leaves 352 x
    // 60. The placeholder uses the same box, so the two line up.
    const float inset = 24.f, textHeight = h - 20.f;
    engine::Text* text = AddLabel(Box("Text", box, inset, 10.f, w - 2.f * inset, textHeight), "", 34,
                                  kColors.bar, align, false);
    out.placeholder = AddLabel(Box("Placeholder", box, inset, 10.f, w - 2.f * inset, textHeight), "", 30,
                               kColors.gray, align, false);
    out.field->SetTextComponent(text);
    out.field->SetPlaceholder(out.placeholder);
    return out;
}

engine::GameObject* MakePopupCanvas(const std::string& name, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::CreateWith<RectTransform>(name, parent, false);
    auto* canvas = root->AddComponent<engine::Canvas>();
    // With no main camera the canvas stays in its default render mode and the plane distance is
    // not set.
    if (engine::Camera* cam = engine::Camera::main()) {
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        canvas->SetPlaneDistance(kPopupPlane);
    }
    // Only the layer is fixed here. UIManager::ShowPopup gives the sorting order when it opens a
    // popup whose screen object carries the canvas.
    canvas->SetSortingLayerName("UI");
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    // The dim layer takes every touch: nothing below a popup can be pressed.
    AddImage(Fill("Dim", root->transform()), {nullptr, kColors.dim}, false, true);
    return root;
}

PopupFrame MakePopupFrame(const std::string& name, engine::Transform* parent, float width, float height,
                          bool withClose) {
    PopupFrame f;
    f.root = MakePopupCanvas(name, parent);
    // Centres the card on the 720 x 1280 layout: a 600 x 800 card lands at (60, 240).
    const float x = (720.f - width) * 0.5f, y = (1280.f - height) * 0.5f;
    f.card = Box("Card", f.root->transform(), x, y, width, height);
    AddImage(f.card, Panel(), true, true);
    // Equal insets of 70 keep the title centred on the card whether or not there is a close
    // button.
    f.title = AddLabel(Box("Title", f.card, 70.f, 26.f, width - 140.f, 70.f), "", kTitleSize, kColors.text,
                       engine::TextAnchor::MiddleCenter);
    // f.close is assigned only in this branch, so callers that pass false have no close button to
    // hook up.
    if (withClose) {
        RectTransform* rt = Box("CloseButton", f.card, width - 84.f, 18.f, 66.f, 66.f);
        f.close = AddButton(AddImage(rt, Button(ButtonColor::Red), true, true));
        AddImage(Box("Icon", rt, 15.f, 13.f, 36.f, 36.f),
                 Icon("Icon_Close", {rounded(24, 24, 4.f, 0.f), Color::white()}), false);
    }
    return f;
}

engine::ParticleSystem* AddBurst(engine::Transform* parent, const std::string& name, Color color, int count,
                                 bool loop) {
    engine::GameObject* go = engine::GameObject::CreateWith<RectTransform>(name, parent);
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({10.f, 10.f});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // Nothing plays until the caller starts it.
    ps->playOnAwake = false;
    ps->loop = loop;
    ps->duration = loop ? 1.2f : 0.6f;
    // Keeps the effect running while the game's time scale is zero, for example behind a paused
    // popup.
    ps->useUnscaledTime = true;
    ps->startLifetime = {0.35f, 0.7f};
    ps->startSpeed = {0.8f, 2.2f};
    ps->startSize = {0.08f, 0.2f};
    ps->startColor = engine::ParticleSystem::ColorRange(color, Color::white());
    // The count has two meanings: a looping effect emits it as a steady rate, a single one
    // releases it all in the burst below and has no rate.
    ps->rateOverTime = loop ? static_cast<float>(count) : 0.f;
    if (!loop) {
        engine::ParticleSystem::Burst burst;
        burst.count = count;
        ps->bursts = {burst};
    }
    ps->shape = engine::ParticleSystem::ShapeType::Circle;
    ps->radius = 0.2f;
    ps->SetSortingLayerName("UI");
    // The spark picture is optional; without it the system keeps its default sprite.
    if (engine::Application* app = engine::Application::Current())
        if (app->assets().Has("Texture/Particle/spark.png"))
            ps->sprite = app->assets().Load<Sprite>("Texture/Particle/spark.png");
    return ps;
}

// ---- texts ------------------------------------------------------------------------------------------

std::string Text(int id, engine::Text* label) {
    // With no Localization instance the result is empty, so SetText then blanks the label.
    Localization* loc = Localization::Instance();
    return loc ? loc->GetText(id, label) : std::string{};
}

void SetText(engine::Text* label, int id) {
    if (label) label->text = Text(id, label);
}

std::string WithThousands(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For 1234567
        // that is before i = 1 (six left) and i = 4 (three left), giving 1,234,567. The i > 0 test
        // stops 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    // Grouping ran on the magnitude, so the sign is put back last: -1234 gives -1,234, and the
    // minus never counts as a digit.
    return value < 0 ? "-" + out : out;
}

}  // namespace UISkin
