/*
 * Builds the vendor screens from UI objects in code, with no scene or prefab. Open and OpenView
 * both start from an overlay canvas, lay a card on it, fill the labels through Say and hand back
 * raw pointers in Parts. No list of open panels is kept here, so the caller holds on to Parts.root
 * and passes it to Close.
 */
#include "platform/VendorPanel.h"

#include <algorithm>
#include <array>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"

using engine::Color;
using engine::RectTransform;
using engine::UIKit::AddImage;
using engine::UIKit::Centred;

namespace {
constexpr float kCardWidth = 600.f;
constexpr float kCardHeight = 560.f;
constexpr float kButtonHeight = 96.f;
constexpr float kMargin = 36.f;
const Color kBackdrop = Color::FromRGBA8(4, 6, 14, 224);
const Color kCard = Color::FromRGBA8(28, 34, 62);
const Color kText = Color::FromRGBA8(240, 244, 255);
const Color kMuted = Color::FromRGBA8(176, 188, 220);
const Color kSecondButton = Color::FromRGBA8(70, 80, 118);
// An advert view is light, as house adverts are, so it reads apart from the game's dark screens.
const Color kViewCard = Color::FromRGBA8(246, 247, 251);
const Color kViewText = Color::FromRGBA8(24, 28, 44);
const Color kViewBody = Color::FromRGBA8(60, 66, 92);

// The enum value is the index, so this list must keep the order of VendorText: a new word needs
// its entry at the same position and a larger array size. An id past the end gives an empty
// string.
const char* english(VendorText id) {
    static constexpr std::array<const char*, 16> kEnglish = {
        "Advertisement",
        "This is where an advert plays.",
        "Close",
        "Reward in {0} s",
        "Reward earned",
        "Your privacy",
        "We and our advert partners use data from this device to show adverts that suit you. You "
        "can change your choice later under Information.",
        "Accept",
        "Decline",
        "More games",
        "Other games from our studio are waiting for you.",
        "Open the store",
        "Game services",
        "Sign in to the game services as {0}?",
        "Sign in",
        "Cancel",
    };
    auto i = static_cast<size_t>(id);
    return i < kEnglish.size() ? kEnglish[i] : "";
}

// The Text is created empty because Say needs the object itself, to set its language along with
// the words. No value is passed here, so a text with "{0}" gets an empty one; the caller fills it
// by calling Say again and storing the result in the Parts pointer.
engine::Text* label(RectTransform* rt, VendorText id, int size, Color color, bool bold) {
    engine::Text* t = engine::UIKit::AddLabel(rt, "", size, color, engine::TextAnchor::MiddleCenter, bold);
    t->text = VendorPanel::Say(id, t);
    return t;
}

// The sprite is shared while some image still holds it; the weak pointer lets it go with the last
// one, and the next call builds it again. The border of 24 is wider than the corner radius of 20,
// so the round corners stay out of the stretched middle, which is 64 - 48 = 16 pixels wide.
std::shared_ptr<engine::Sprite> rounded() {
    static std::weak_ptr<engine::Sprite> cached;
    if (auto s = cached.lock()) return s;
    auto s =
        engine::Sprite::FromTexture(engine::ProceduralTexture::RoundedRect(64, 64, 20.f, Color::white()));
    s->border = {24.f, 24.f, 24.f, 24.f};
    cached = s;
    return s;
}
}  // namespace

std::string VendorPanel::Say(VendorText id, engine::Text* label, const std::string& value) {
    // An empty result from Texts counts as "no translation" and falls through to English. The
    // label's language is then set to "en", so that the English words do not keep a language set
    // earlier.
    if (Texts) {
        std::string s = Texts(id, value, label);
        if (!s.empty()) return s;
    }
    if (label) label->language = "en";
    return engine::Format(english(id), value);
}

namespace {
/// A screen-wide canvas at `order` that outlives scene loads.
engine::GameObject* overlay(const std::string& name, int order) {
    engine::GameObject* root = engine::GameObject::CreateWith<RectTransform>(name);
    engine::Object::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(order);
    // At 0.5 the scale weighs the screen's width and height equally.
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    return root;
}
}  // namespace

VendorPanel::Parts VendorPanel::Open(const std::string& name, VendorText title, VendorText body,
                                     std::vector<Button> buttons, Color accent) {
    Parts parts;
    engine::GameObject* root = overlay(name, kSortingOrder);
    parts.root = root;
    // A scene without UI has no event system; a panel brings its own (it goes with the panel).
    // An advert view does not: where nothing takes touches, it has none to take.
    if (!engine::EventSystem::current())
        engine::GameObject::Create("EventSystem", root->transform())->AddComponent<engine::EventSystem>();

    // The backdrop catches every touch, so nothing under the panel reacts.
    RectTransform* back = RectTransform::Create("Backdrop", root->transform());
    // Anchors on opposite corners with a zero size delta make the backdrop follow the canvas size,
    // whatever the screen's shape.
    back->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    back->SetSizeDelta({0.f, 0.f});
    AddImage(back, nullptr, kBackdrop, false, true);

    // Offsets count from the parent's centre, upwards positive. On the 560-high card the title
    // spans 161 to 231, the body -100 to 140 and the buttons -244 to -148; check these spans when
    // changing a height.
    RectTransform* card = Centred("Card", root->transform(), 0.f, 0.f, kCardWidth, kCardHeight);
    AddImage(card, rounded(), kCard, true, true);
    RectTransform* band = Centred("Band", card, 0.f, kCardHeight * 0.5f - 12.f, kCardWidth - 48.f, 8.f);
    AddImage(band, nullptr, accent, false, false);

    parts.title =
        label(Centred("Title", card, 0.f, kCardHeight * 0.5f - 84.f, kCardWidth - 2.f * kMargin, 70.f), title,
              44, kText, true);
    parts.body =
        label(Centred("Body", card, 0.f, 20.f, kCardWidth - 2.f * kMargin, 240.f), body, 30, kMuted, false);

    // Counting at least one button avoids a division by zero for an empty list. Two buttons get
    // (600 - 72 - 24) / 2 = 252 units each, centred at -138 and 138; a single one gets 528,
    // centred at 0.
    const float count = static_cast<float>(std::max<size_t>(buttons.size(), 1));
    const float gap = 24.f;
    const float width = (kCardWidth - 2.f * kMargin - gap * (count - 1.f)) / count;
    float x = -kCardWidth * 0.5f + kMargin + width * 0.5f;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button& b = buttons[i];
        RectTransform* rt =
            Centred(b.objectName.c_str(), card, x, -kCardHeight * 0.5f + kMargin + kButtonHeight * 0.5f,
                    width, kButtonHeight);
        // The first button alone takes the accent colour, so the order of the list also decides
        // which answer stands out.
        engine::Image* img = AddImage(rt, rounded(), i == 0 ? accent : kSecondButton, true, true);
        auto* button = rt->gameObject()->AddComponent<engine::Button>();
        button->SetTargetGraphic(img);
        button->onClick.Add(std::move(b.onClick));
        label(Centred("Label", rt, 0.f, 0.f, width - 24.f, kButtonHeight - 16.f), b.label, 34, kText, true);
        parts.buttons.push_back(rt->gameObject());
        x += width + gap;
    }
    return parts;
}

VendorPanel::Parts VendorPanel::OpenView(const std::string& name, float width, float height, Place place,
                                         Color accent) {
    Parts parts;
    engine::GameObject* root = overlay(name, kViewSortingOrder);
    parts.root = root;
    RectTransform* card = RectTransform::Create("View", root->transform());
    // Anchor and pivot share the same height, so position 0 rests the view's lower edge on the
    // screen's lower edge for Bottom, and centres it for Middle.
    const float anchorY = place == Place::Bottom ? 0.f : 0.5f;
    card->SetAnchors({0.5f, anchorY}, {0.5f, anchorY});
    card->SetPivot({0.5f, anchorY});
    card->SetSizeDelta({width, height});
    card->SetAnchoredPosition({0.f, 0.f});
    AddImage(card, rounded(), kViewCard, true, true);  // a touch on the advert is the advert's

    // A short view (a banner) reads across: the badge left, the line right; a tall one down.
    const bool across = height < width * 0.5f;
    // A 640 x 100 view reads across: pad 15, badge 230 x 70 centred at -190, body 365 wide centred
    // at 122.5, ending at 305, one pad from the edge. A 600 x 500 view stacks: pad 36, badge 528 x
    // 70 centred at 179, body 322 high centred at -53, ending at -214, again one pad from the
    // edge.
    const float pad = std::min(kMargin, height * 0.15f);
    const float badgeW = across ? std::min(width * 0.36f, 230.f) : width - 2.f * pad;
    const float badgeH = across ? height - 2.f * pad : std::min(height * 0.2f, 70.f);
    const float badgeX = across ? -width * 0.5f + pad + badgeW * 0.5f : 0.f;
    const float badgeY = across ? 0.f : height * 0.5f - pad - badgeH * 0.5f;
    RectTransform* badge = Centred("Badge", card, badgeX, badgeY, badgeW, badgeH);
    AddImage(badge, rounded(), accent, true, false);
    // The size follows the badge height up to 40, so a low banner gets smaller letters: a badge 70
    // high gives 38.
    const int titleSize = static_cast<int>(std::min(badgeH * 0.55f, 40.f));
    parts.title = label(Centred("Title", badge, 0.f, 0.f, badgeW - 16.f, badgeH - 8.f),
                        VendorText::AdvertTitle, titleSize, kViewText, true);

    const float bodyW = across ? width - badgeW - 3.f * pad : width - 2.f * pad;
    const float bodyH = across ? height - 2.f * pad : height - badgeH - 3.f * pad;
    const float bodyX = across ? badgeX + badgeW * 0.5f + pad + bodyW * 0.5f : 0.f;
    const float bodyY = across ? 0.f : badgeY - badgeH * 0.5f - pad - bodyH * 0.5f;
    parts.body = label(Centred("Body", card, bodyX, bodyY, bodyW, bodyH), VendorText::AdvertBody,
                       across ? 28 : 36, kViewBody, false);
    return parts;
}

void VendorPanel::Close(engine::GameObject* root) {
    if (root) engine::Object::Destroy(root);
}
