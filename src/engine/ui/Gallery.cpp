/*
 * Builds a demonstration scene in code: camera, event system and one camera-space canvas with
 * panels of widgets, sprites and text. Build sets up the canvas first, draws the shared sprites
 * once into an Art, then passes both to one function per panel. Those functions rest on small
 * helpers that place a box, give it an image or label and return the component for further
 * changes. Positions are canvas units from the parent's top-left corner, laid out for a 720 x 1280
 * canvas.
 */
#include "engine/ui/Gallery.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIKit.h"

namespace engine {

namespace {

// ---- look ---------------------------------------------------------------------------------

struct Theme {
    Color background = Color::FromRGBA8(18, 22, 36);
    Color panel = Color::FromRGBA8(32, 40, 64);
    Color panelEdge = Color::FromRGBA8(62, 78, 120);
    // Also the empty part of bars, the input background and the unlit stars.
    Color well = Color::FromRGBA8(22, 28, 46);
    Color text = Color::FromRGBA8(236, 240, 255);
    Color muted = Color::FromRGBA8(150, 162, 196);
    Color orange = Color::FromRGBA8(255, 167, 38);
    Color blue = Color::FromRGBA8(66, 165, 245);
    Color green = Color::FromRGBA8(102, 187, 106);
    Color pink = Color::FromRGBA8(236, 94, 140);
    Color gold = Color::FromRGBA8(255, 213, 79);
};
const Theme kTheme;

// The sprites shared by the panels of one Build. The white ones take their colour from each image,
// so one texture serves many widgets.
struct Art {
    std::shared_ptr<Sprite> panel;   // sliced, colours baked in
    std::shared_ptr<Sprite> round;   // sliced white rounded rect, tinted by the image colour
    std::shared_ptr<Sprite> box;     // sliced check box: a dark well with a light edge
    std::shared_ptr<Sprite> pill;    // sliced white capsule for bars and tracks
    std::shared_ptr<Sprite> bar;     // white capsule the size of the horizontal filled bar
    std::shared_ptr<Sprite> column;  // white capsule the size of the vertical filled bar
    std::shared_ptr<Sprite> circle;  // white disc
    std::shared_ptr<Sprite> ring;    // white ring for the radial fill
    std::shared_ptr<Sprite> check;   // white check mark
};

// Makes a sprite whose four borders are equally wide, so the corners keep their shape when the
// middle stretches. Choose a border that takes in the rounded corner, as the panel does with a
// radius of 22 and a border of 26.
std::shared_ptr<Sprite> sliced(std::shared_ptr<Texture> tex, float border) {
    auto s = Sprite::FromTexture(std::move(tex));
    s->border = {border, border, border, border};
    return s;
}

/// A white check mark: two strokes with soft edges.
std::shared_ptr<Texture> checkMark(int size) {
    auto tex = std::make_shared<Texture>(size, size, "check");
    auto& px = tex->pixels();
    const float s = static_cast<float>(size);
    // The strokes run from a to b and from b to c as fractions of the size. At 64 the corner b is
    // near (26.9, 46.1); it has the largest y, so the mark is upright when row 0 is the top.
    const Vector2 a{0.22f * s, 0.52f * s}, b{0.42f * s, 0.72f * s}, c{0.80f * s, 0.30f * s};
    // Half the stroke width: 5.44 pixels at size 64.
    const float half = 0.085f * s;
    // Distance from p to the nearest point of a stroke. Clamping t stops at the end points, which
    // rounds the stroke ends. The two points must differ, or the division is by zero.
    auto segment = [](Vector2 p, Vector2 p0, Vector2 p1) {
        Vector2 d = p1 - p0;
        float t = Mathf::Clamp01(Vector2::Dot(p - p0, d) / d.sqrMagnitude());
        return Vector2::Distance(p, p0 + d * t);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances are measured from the pixel's centre.
            Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // The nearer stroke counts, which joins the two without a seam at b.
            float dist = std::min(segment(p, a, b), segment(p, b, c));
            // A ramp one pixel wide softens the edge. With half at 5.44, a distance of 4.94 is
            // fully covered, 5.44 half covered and 5.94 empty.
            float cover = Mathf::Clamp01(half - dist + 0.5f);
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            // The colour is white even where alpha is zero, so blending neighbouring pixels does
            // not darken the edge.
            px[i] = px[i + 1] = px[i + 2] = 255;
            // Adding 0.5 rounds to nearest instead of cutting off: full cover gives 255 and half
            // cover 128.
            px[i + 3] = static_cast<uint8_t>(cover * 255.f + 0.5f);
        }
    // The pixels were written directly through the reference, so the texture has to be told that
    // they changed.
    tex->MarkDirty();
    return tex;
}

// Draws the sprites from the theme's colours. Panel and box have their colours baked in, so a
// theme change reaches them only through a new call.
Art makeArt() {
    Art art;
    art.panel =
        sliced(ProceduralTexture::RoundedRect(64, 64, 22.f, kTheme.panel, 2.5f, kTheme.panelEdge), 26.f);
    art.round = sliced(ProceduralTexture::RoundedRect(64, 64, 20.f, Color::white()), 24.f);
    art.box = sliced(ProceduralTexture::RoundedRect(40, 40, 10.f, kTheme.well, 2.5f, kTheme.muted), 12.f);
    // Borders of 15 on a height of 32 leave two rows in the middle to stretch, so nearly the whole
    // height goes to the round ends.
    art.pill = sliced(ProceduralTexture::RoundedRect(64, 32, 15.5f, Color::white()), 15.f);
    // The size must match the box named "Bar" in buildSlidersAndFills. A radius of half the height
    // makes the ends fully round.
    art.bar = Sprite::FromTexture(ProceduralTexture::RoundedRect(150, 22, 11.f, Color::white()));
    // The size must match the box named "Column" in buildSlidersAndFills.
    art.column = Sprite::FromTexture(ProceduralTexture::RoundedRect(20, 96, 10.f, Color::white()));
    art.circle = Sprite::FromTexture(ProceduralTexture::Circle(96, Color::white()));
    // Drawn at twice the 96 units of the dial that shows it.
    art.ring = Sprite::FromTexture(ProceduralTexture::Ring(192, 22.f, Color::white()));
    art.check = Sprite::FromTexture(checkMark(64));
    return art;
}

// ---- building blocks ----------------------------------------------------------------------

Image* image(RectTransform* rt, std::shared_ptr<Sprite> sprite, Color color,
             Image::Type type = Image::Type::Sliced) {
    Image* img = UIKit::AddImage(rt, std::move(sprite), color, type == Image::Type::Sliced, true);
    // The flag passed above can only tell sliced from not sliced, so the exact type, such as
    // Filled, is set here.
    img->type = type;
    return img;
}

/// A label at its size (the gallery shows sizes as they are: no shrinking to fit).
Text* label(RectTransform* rt, const std::string& text, int size, Color color,
            TextAnchor align = TextAnchor::MiddleLeft, const std::string& language = "en") {
    Text* t = UIKit::AddLabel(rt, text, size, color, align, false);
    t->resizeTextForBestFit = false;
    t->language = language;
    return t;
}

/// A text filling `parent` inside a margin.
Text* caption(Transform* parent, const std::string& text, int size, Color color, TextAnchor align,
              float margin = 0.f) {
    RectTransform* rt = RectTransform::Create("Text", parent);
    rt->StretchToParent();
    // Both sides move inwards, so the text is narrower than its parent by twice the margin: 310
    // wide with a margin of 18 leaves 274.
    rt->SetOffsetMin({margin, 0.f});
    rt->SetOffsetMax({-margin, 0.f});
    return label(rt, text, size, color, align);
}

// A backed box with an optional heading; an empty title adds no text object. The heading ends 44
// units down, so sections with a title place their content from 46 on.
RectTransform* panel(const Art& art, const std::string& name, Transform* parent, float x, float y, float w,
                     float h, const std::string& title) {
    RectTransform* rt = UIKit::Box(name, parent, x, y, w, h);
    image(rt, art.panel, Color::white());
    if (!title.empty()) {
        Text* t = label(UIKit::Box("Title", rt, 20.f, 10.f, w - 40.f, 34.f), title, 22, kTheme.muted);
        t->bold = true;
    }
    return rt;
}

Button* button(const Art& art, Transform* parent, const std::string& name, float x, float y, float w, float h,
               Color color) {
    // The name serves both as the object's name and as the caption.
    RectTransform* rt = UIKit::Box(name, parent, x, y, w, h);
    image(rt, art.round, color);
    auto* b = rt->gameObject()->AddComponent<Button>();
    Text* t = caption(rt, name, 26, Color::white(), TextAnchor::MiddleCenter, 8.f);
    t->bold = true;
    // Turns fitting back on after label() switched it off, so a long caption can shrink from 26
    // down to 14 to stay inside the button.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    t->resizeTextMaxSize = 26;
    return b;
}

// A row with a check box, a mark inside it and a label. The offsets centre each part: 2 + 36 + 2
// fills the row's 40 units, and 3 + 30 + 3 fills the box's 36.
Toggle* toggle(const Art& art, Transform* parent, const std::string& name, float x, float y,
               ToggleGroup* group) {
    RectTransform* rt = UIKit::Box(name, parent, x, y, 280.f, 40.f);
    RectTransform* back = UIKit::Box("Background", rt, 0.f, 2.f, 36.f, 36.f);
    image(back, art.box, Color::white());
    RectTransform* mark = UIKit::Box("Checkmark", back, 3.f, 3.f, 30.f, 30.f);
    Image* check = image(mark, art.check, kTheme.green, Image::Type::Simple);
    label(UIKit::Box("Label", rt, 50.f, 0.f, 230.f, 40.f), name, 24, kTheme.text);
    // The whole row catches the click, through a transparent hit area.
    image(rt, nullptr, Color::clear(), Image::Type::Simple);
    auto* t = rt->gameObject()->AddComponent<Toggle>();
    // The row's own image is fully transparent, so the box is named as the target graphic to give
    // state changes something visible to act on.
    t->SetTargetGraphic(back->gameObject()->GetComponent<Image>());
    t->SetGraphic(check);
    t->SetGroup(group);
    return t;
}

/// `sprite` in the well colour with a filled copy of it over it.
Image* filled(RectTransform* rt, std::shared_ptr<Sprite> sprite, Color color, Image::FillMethod method,
              float amount) {
    // Uses the sprite before it is moved into the fill below; swapping the two would leave this
    // background without one.
    image(rt, sprite, kTheme.well, Image::Type::Simple);
    // A child of the background, so it is drawn over it.
    RectTransform* fill = RectTransform::Create("Fill", rt);
    fill->StretchToParent();
    Image* img = image(fill, std::move(sprite), color, Image::Type::Filled);
    img->fillMethod = method;
    img->fillAmount = amount;
    return img;
}

// ---- sections -----------------------------------------------------------------------------

void buildButtons(const Art& art, Transform* canvas) {
    RectTransform* p = panel(art, "Buttons", canvas, 20.f, 104.f, 330.f, 372.f, "Buttons");
    // Two buttons of 140 with a gap of 10 and margins of 20 fill the panel's 330 units.
    button(art, p, "Play", 20.f, 52.f, 140.f, 60.f, kTheme.orange);
    button(art, p, "Shop", 170.f, 52.f, 140.f, 60.f, kTheme.blue);
    Button* off = button(art, p, "Disabled button", 20.f, 122.f, 290.f, 56.f, kTheme.pink);
    off->SetInteractable(false);

    Text* t = label(UIKit::Box("Title", p, 20.f, 190.f, 290.f, 34.f), "Toggle group", 22, kTheme.muted);
    t->bold = true;
    // This object only carries the group. The toggles are children of the panel and join through
    // the pointer passed to toggle(), not through the hierarchy.
    RectTransform* groupRt = RectTransform::Create("Group", p);
    auto* group = groupRt->gameObject()->AddComponent<ToggleGroup>();
    toggle(art, p, "Easy", 20.f, 228.f, group);
    Toggle* normal = toggle(art, p, "Normal", 20.f, 272.f, group);
    toggle(art, p, "Hard", 20.f, 316.f, group);
    // Chosen after all three have joined, so the group is complete when the choice is made.
    normal->SetIsOn(true);
}

void buildSlidersAndFills(const Art& art, Transform* canvas) {
    RectTransform* p = panel(art, "Fills", canvas, 370.f, 104.f, 330.f, 206.f, "Slider and fills");

    // Slider: track, fill and handle.
    RectTransform* track = UIKit::Box("Slider", p, 24.f, 54.f, 230.f, 30.f);
    // Thinner than the slider and centred in it: 8 + 14 + 8 makes 30. The handle's area spans the
    // full 30 units instead.
    RectTransform* bar = UIKit::Box("Track", track, 0.f, 8.f, 230.f, 14.f);
    image(bar, art.pill, kTheme.well);
    RectTransform* fillArea = RectTransform::Create("Fill Area", bar);
    fillArea->StretchToParent();
    RectTransform* fill = RectTransform::Create("Fill", fillArea);
    // No extra size, so the fill covers just the span between its anchors.
    fill->SetSizeDelta({0.f, 0.f});
    image(fill, art.pill, kTheme.orange);
    RectTransform* handleArea = RectTransform::Create("Handle Slide Area", track);
    handleArea->StretchToParent();
    RectTransform* handle = RectTransform::Create("Handle", handleArea);
    // The width equals the slider's height of 30, which keeps the disc round once it spans that
    // height.
    handle->SetSizeDelta({30.f, 0.f});
    image(handle, art.circle, Color::white(), Image::Type::Simple);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    Text* value = label(UIKit::Box("Value", p, 262.f, 54.f, 60.f, 30.f), "", 22, kTheme.text);
    // The lambda keeps a plain pointer to the label, so the label must live as long as the slider
    // can change; both sit under this panel. Rounding shows 0.626 as 63%, where cutting off would
    // show 62%.
    slider->onValueChanged.Add(
        [value](float v) { value->text = std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; });
    // Set after the listener is attached, because the label starts empty and gets its text only
    // from there: 0.62 becomes "62%".
    slider->SetValue(0.62f);

    // Radial fill around a label, and a horizontal and a vertical bar.
    RectTransform* dial = UIKit::Box("Radial", p, 24.f, 96.f, 96.f, 96.f);
    filled(dial, art.ring, kTheme.blue, Image::FillMethod::Radial360, 0.7f)->fillOrigin = Image::Origin360Top;
    // Fixed text, not linked to the fill amount of 0.7 above; change both together. The same holds
    // for the "45% filled" caption below.
    caption(dial, "70%", 24, kTheme.text, TextAnchor::MiddleCenter)->bold = true;
    // Filled images cut their sprite, so the bars use art drawn at their own size.
    filled(UIKit::Box("Bar", p, 136.f, 112.f, 150.f, 22.f), art.bar, kTheme.green,
           Image::FillMethod::Horizontal, 0.45f);
    label(UIKit::Box("Caption", p, 136.f, 140.f, 150.f, 40.f), "45% filled", 20, kTheme.muted);
    filled(UIKit::Box("Column", p, 296.f, 96.f, 20.f, 96.f), art.column, kTheme.pink,
           Image::FillMethod::Vertical, 0.8f);
}

void buildScrollList(const Art& art, Transform* canvas) {
    RectTransform* p = panel(art, "Scroll", canvas, 370.f, 320.f, 330.f, 156.f, "Scroll view");
    RectTransform* view = UIKit::Box("Viewport", p, 14.f, 46.f, 302.f, 96.f);
    image(view, art.round, kTheme.well);
    // Sits on the object with the rounded image and above Content, so the rows are cut to that
    // shape.
    view->gameObject()->AddComponent<Mask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;

    const int rows = 12;
    const float pitch = 44.f;
    RectTransform* content = RectTransform::Create("Content", view);
    // Anchored across the top edge with the pivot at the top, so the content takes the viewport's
    // width and its height extends downwards.
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    // Twelve rows of 44 plus 6 make 534 units, against 96 visible. The last row ends at 528, which
    // leaves the same gap of 6 below it as above the first.
    content->SetSizeDelta({0.f, rows * pitch + 6.f});
    content->SetAnchoredPosition({0.f, 0.f});
    for (int i = 0; i < rows; ++i) {
        RectTransform* row = UIKit::Box("Row", content, 6.f, 6.f + i * pitch, 290.f, pitch - 6.f);
        // Halves the sliced border from 24 to 12 units. Two full borders need 48, more than the
        // row's height of 38.
        image(row, art.round, i % 2 ? kTheme.panel : Color::FromRGBA8(40, 50, 80))->pixelsPerUnitMultiplier =
            2.f;
        label(UIKit::Box("Name", row, 12.f, 0.f, 140.f, pitch - 6.f), "Stage " + std::to_string(i + 1), 20,
              kTheme.text);
        // A fixed pattern for variety that stays within 0 to 3: the stages in turn get 0, 3, 2, 1
        // stars and then repeat.
        int stars = (i * 7) % 4;
        for (int s = 0; s < 3; ++s)
            image(UIKit::Box("Star", row, 200.f + s * 26.f, 9.f, 20.f, 20.f), art.circle,
                  s < stars ? kTheme.gold : kTheme.well, Image::Type::Simple);
        // Stages 8 to 12. The group sits on the row, so one alpha dims its background, name and
        // stars together.
        if (i >= 7) row->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.4f;  // locked stages fade
    }
    // The content comes first because a normalized position has a meaning only relative to the
    // content's height.
    scroll->SetContent(content);
    // Partway along the 438 hidden units, rows are cut at both edges of the viewport, which shows
    // the mask at work.
    scroll->SetVerticalNormalizedPosition(0.45f);
}

void buildInputs(const Art& art, Transform* canvas) {
    RectTransform* p = panel(art, "Inputs", canvas, 20.f, 486.f, 680.f, 96.f, "");
    // Captures by reference, which is fine because it is only called within this function. Two
    // fields of 310 with three gaps of 20 fill the panel's 680 units.
    auto field = [&](const char* name, float x, const std::string& value, const std::string& hint) {
        RectTransform* rt = UIKit::Box(name, p, x, 18.f, 310.f, 60.f);
        image(rt, art.round, kTheme.well);
        auto* f = rt->gameObject()->AddComponent<InputField>();
        f->colors.highlightedColor = Color::white();
        f->characterLimit = 16;
        // Text and placeholder fill the same area with the same margin, so the hint stands where
        // typed text will begin.
        Text* text = caption(rt, "", 24, kTheme.text, TextAnchor::MiddleLeft, 18.f);
        Text* placeholder = caption(rt, hint, 24, kTheme.muted, TextAnchor::MiddleLeft, 18.f);
        f->SetTextComponent(text);
        f->SetPlaceholder(placeholder);
        f->caretColor = kTheme.orange;
        // Follows the text and placeholder assignments, so the field has both when the value
        // arrives. The coupon field gets an empty value and so starts with its hint.
        f->SetText(value);
        return f;
    };
    InputField* name = field("Nickname", 20.f, "Player_01", "Nickname");
    field("Coupon", 350.f, "", "Enter a coupon code");
    name->ActivateInputField();
}

// Shows UI and scene sprites overlapping. The discs and the burst are separate scene objects
// without a canvas parent, so their positions and sizes are converted from canvas units to world
// units.
void buildSorting(const Art& art, RectTransform* canvas) {
    RectTransform* p =
        panel(art, "Sorting", canvas, 20.f, 592.f, 680.f, 120.f, "Sprites sort with the canvas");
    // The panel is see-through here, so what lies below the canvas shows dimmed.
    p->gameObject()->GetComponent<Image>()->color = Color{1.f, 1.f, 1.f, 0.72f};
    label(UIKit::Box("Below", p, 20.f, 50.f, 200.f, 30.f), "Block layer: below", 20, kTheme.muted);
    label(UIKit::Box("Above", p, 20.f, 80.f, 200.f, 30.f), "Ball layer: above", 20, kTheme.muted);
    RectTransform* card = UIKit::Box("Card", p, 250.f, 48.f, 96.f, 60.f);
    image(card, art.round, kTheme.blue);
    caption(card, "UI", 24, Color::white(), TextAnchor::MiddleCenter)->bold = true;

    // Canvas point (from the canvas's top-left) to world, through the camera-space canvas.
    Rect r = canvas->rect();
    // Canvas y grows upwards while the layout counts down from the top, hence yMax minus y.
    // Setting z to 0 puts the sprites on one plane.
    auto world = [&](float x, float y) {
        Vector3 w = canvas->TransformPoint({r.xMin() + x, r.yMax() - y, 0.f});
        return Vector3{w.x, w.y, 0.f};
    };
    auto disc = [&](const char* name, float x, float y, float size, const char* layer, int order,
                    Color color) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(world(x, y));
        // Canvas units times the canvas scale give the wanted world width; dividing by the
        // sprite's own width gives the scale. At a canvas scale of 0.01 and a sprite 0.96 wide, a
        // size of 56 gives 0.56 / 0.96, about 0.58.
        float scale = size * canvas->lossyScale().x / art.circle->size().x;
        go->transform()->SetLocalScale({scale, scale, 1.f});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = art.circle;
        sr->color = color;
        sr->SetSortingLayerName(layer);
        sr->SetSortingOrder(order);
    };
    // Half behind the card: the Block disc hides under it whatever its order, the Ball disc covers it.
    disc("Block disc", 270.f, 670.f, 56.f, "Block", 99, kTheme.green);
    // The card covers x 270 to 366 and y 640 to 700 on the canvas, so the two discs are centred on
    // its left and right edges. Moving the card means moving them as well.
    disc("Ball disc", 366.f, 670.f, 56.f, "Ball", 0, kTheme.orange);
    // Within one layer, the order decides.
    for (int i = 0; i < 3; ++i)
        disc("Ordered", 440.f + i * 34.f, 670.f, 52.f, "Ball", i,
             Color::Lerp(kTheme.gold, kTheme.pink, static_cast<float>(i) / 2.f));

    GameObject* fx = GameObject::Create("Burst");
    fx->transform()->SetPosition(world(620.f, 662.f));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->SetSortingLayerName("Effect");
    ps->shape = ParticleSystem::ShapeType::Point;
    ps->duration = 1.2f;
    // No steady stream; the particles come from the burst of 40 at time 0.
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, 40}};
    // The longest life, 1.1, is below the duration of 1.2, so a burst has died out before the
    // cycle ends.
    ps->startLifetime = {0.8f, 1.1f};
    ps->startSpeed = {0.3f, 0.9f};
    ps->startSize = {0.05f, 0.12f};
    ps->startColor = {kTheme.gold, kTheme.orange};
    // Opacity holds for the first 70% of a particle's life and then falls to zero: one that lives
    // 1 second starts to fade at 0.7.
    ps->colorOverLifetime =
        Gradient({{0.f, Color::white()}, {0.7f, Color::white()}, {1.f, Color{1.f, 1.f, 1.f, 0.f}}});
    // A fixed seed lets the burst look the same on each run.
    ps->randomSeed = 5;
}

// Lists one sample sentence per language. Each row passes its own language tag to the label, since
// Japanese and the two Chinese scripts share character codes but may need different glyphs.
void buildLanguages(const Art& art, Transform* canvas) {
    struct Line {
        const char* language;
        const char* name;
        const char* sample;
    };
    static const Line kLines[] = {
        {"ko", "한국어", "벽돌을 모두 깨뜨리세요!"},
        {"en", "English", "Break all the bricks!"},
        {"ja", "日本語", "ブロックをすべて壊そう！"},
        {"zh-Hans", "简体中文", "打碎所有的砖块！"},
        {"zh-Hant", "繁體中文", "打碎所有的磚塊！"},
        {"ru", "Русский", "Разбейте все кирпичи!"},
        {"fr", "Français", "Cassez toutes les briques !"},
        {"de", "Deutsch", "Zerbrich alle Steine!"},
        {"es", "Español", "¡Rompe todos los ladrillos!"},
        {"pt", "Português", "Quebre todos os tijolos!"},
        {"it", "Italiano", "Rompi tutti i mattoni!"},
        {"tr", "Türkçe", "Bütün tuğlaları kır!"},
        {"hi", "हिन्दी", "सभी ईंटें तोड़ें और स्तर जीतें!"},
        {"th", "ภาษาไทย", "ยิงลูกบอลทำลายอิฐทั้งหมดให้สิ้น!"},
        {"id", "Bahasa Indonesia", "Hancurkan semua batanya!"},
        {"vi", "Tiếng Việt", "Hãy phá vỡ tất cả những viên gạch!"},
    };
    const float pitch = 30.f;
    RectTransform* p =
        panel(art, "Languages", canvas, 20.f, 722.f, 680.f, 52.f + pitch * 16.f + 10.f, "Sixteen languages");
    // The count also appears in the panel's height and title. Adding a language means changing all
    // three, and a count above the table's length would read past its end.
    for (int i = 0; i < 16; ++i) {
        const Line& l = kLines[i];
        RectTransform* row = UIKit::Box(l.language, p, 24.f, 48.f + i * pitch, 632.f, pitch);
        // The colour tag wraps only the language's name; the sample keeps the label's own colour.
        std::string rich = std::string("<color=#FFB74D>") + l.name + "</color>   " + l.sample;
        label(row, rich, 22, kTheme.text, TextAnchor::MiddleLeft, l.language);
    }
}

}  // namespace

void Gallery::Register() {
    // Only stores the builder under the scene name; nothing is created until the scene manager
    // runs it.
    SceneManager::Register(kSceneName, [] { Build(); });
}

void Gallery::Build() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<Camera>();
    // Half the visible height, so the view is 12.8 world units high. Spread over 1280 canvas
    // units, that makes one canvas unit 0.01 world units.
    cam->orthographicSize = 6.4f;
    // The same proportions as the scaler's default reference of 720 x 1280, so the layout fits
    // without spare room on either axis.
    cam->fixedAspect = 9.f / 16.f;
    cam->backgroundColor = kTheme.background;

    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    RectTransform* root = RectTransform::Create("Canvas");
    auto* canvas = root->gameObject()->AddComponent<Canvas>();
    // Weighs width and height equally; for an area of exactly 9:16 both ratios agree and the blend
    // changes nothing.
    root->gameObject()->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    // With the camera at z -10, this puts the canvas at z 0, the plane on which buildSorting
    // places its sprites.
    canvas->SetPlaneDistance(10.f);
    canvas->SetSortingLayerName("Object");  // between the Block and Ball sprite layers

    Art art = makeArt();
    Text* title = label(UIKit::Box("Title", root, 0.f, 18.f, 720.f, 50.f), "Brick Volley  ·  UI gallery", 40,
                        kTheme.text, TextAnchor::MiddleCenter);
    title->bold = true;
    label(UIKit::Box("Subtitle", root, 0.f, 66.f, 720.f, 30.f),
          "widgets · masks · fills · sorting · particles · text", 20, kTheme.muted, TextAnchor::MiddleCenter);

    // The sections come after the canvas has its camera, distance and scaler, because buildSorting
    // reads the canvas's rectangle and scale to place sprites in the world.
    buildButtons(art, root);
    buildSlidersAndFills(art, root);
    buildScrollList(art, root);
    buildInputs(art, root);
    buildSorting(art, root);
    buildLanguages(art, root);
}

}  // namespace engine
