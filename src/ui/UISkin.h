#pragma once
// The one look of every screen and popup: the colours, the pictures of the generated UI atlases
// ("SpriteAtlas/UICommon.spriteatlas", "SpriteAtlas/UIGame.spriteatlas") with plain drawn shapes
// standing in when a build has no atlases, and the small builders the screens are made of.
//
// Layout is in canvas units of the 720 x 1280 reference, boxes placed by their top-left corner
// from the parent's top-left (y downwards), as a layout sheet reads.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class ParticleSystem;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
struct Sprite;
enum class TextAnchor;
}  // namespace engine

namespace UISkin {

/// The screens' colours (the art's palette).
struct Palette {
    engine::Color bar = engine::Color::FromRGBA8(13, 17, 36);
    engine::Color edge = engine::Color::FromRGBA8(44, 54, 96);
    engine::Color well = engine::Color::FromRGBA8(32, 40, 72);
    engine::Color panel = engine::Color::FromRGBA8(35, 43, 85);
    engine::Color text = engine::Color::FromRGBA8(240, 244, 255);
    engine::Color muted = engine::Color::FromRGBA8(170, 182, 220);
    engine::Color gold = engine::Color::FromRGBA8(255, 197, 61);
    engine::Color ruby = engine::Color::FromRGBA8(232, 35, 74);
    engine::Color green = engine::Color::FromRGBA8(61, 203, 110);
    engine::Color blue = engine::Color::FromRGBA8(59, 143, 240);
    engine::Color red = engine::Color::FromRGBA8(240, 72, 90);
    engine::Color gray = engine::Color::FromRGBA8(125, 134, 163);
    engine::Color dim = engine::Color(0.f, 0.f, 0.f, 0.62f);
    /// Drawn over a disabled button's icon and label.
    engine::Color disabled = engine::Color::FromRGBA8(120, 124, 140);
};
extern const Palette kColors;

/// A picture and the tint it is drawn with (white for atlas art, a colour for a stand-in shape).
struct Look {
    std::shared_ptr<engine::Sprite> sprite;
    engine::Color color = engine::Color::white();
};

/// Button backgrounds.
enum class ButtonColor { Green, Blue, Red, Gray };

/// Named pictures of the skin. Each is the atlas picture when the build made it, else a drawn
/// stand-in; never empty.
Look Panel();
Look Button(ButtonColor color);
Look StarOn();
Look StarOff();
Look GaugeBack();
Look GaugeFill();
/// A picture of the UI atlases by name ("Icon_Jewel", "Icon_Settings", ...): `fallback` when
/// the build has no such picture (by default nothing is drawn).
Look Icon(const std::string& name, const Look& fallback = {nullptr, engine::Color::clear()});
/// Forgets the loaded atlases (the asset roots changed).
void Reset();

/// The font size of titles: large enough to read at 480 x 800.
constexpr int kTitleSize = 46;
constexpr int kBodySize = 32;
constexpr int kButtonTextSize = 34;

/// A rect `w` x `h` whose top-left sits `x`, `y` from the parent's top-left.
engine::RectTransform* Box(const std::string& name, engine::Transform* parent, float x, float y, float w,
                           float h, bool active = true);
/// A rect stretched over its parent.
engine::RectTransform* Fill(const std::string& name, engine::Transform* parent);
/// An image showing `look`; `catches` makes it a raycast target (it takes touches).
engine::Image* AddImage(engine::RectTransform* rt, const Look& look, bool sliced, bool catches = false);
/// A label that shrinks to its box for long words.
engine::Text* AddLabel(engine::RectTransform* rt, const std::string& text, int size, engine::Color color,
                       engine::TextAnchor align, bool bold = true);
/// A button on `back`, tinted darker while pressed and grey (icon and label too) when disabled.
engine::Button* AddButton(engine::Image* back);

/// A pill button with a label (and an icon on its left when given).
struct LabelButton {
    engine::Button* button = nullptr;
    engine::Text* label = nullptr;
    engine::Image* icon = nullptr;
};
LabelButton MakeButton(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                       ButtonColor color, const std::string& text, const Look& icon = {});

/// A vertical scroll view: a window that clips and takes drags, and the content inside it
/// stretched across the window's width and anchored at its top (its height is the caller's).
struct VerticalScroll {
    engine::RectTransform* window = nullptr;
    engine::RectTransform* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
};
VerticalScroll MakeVerticalScroll(const std::string& name, engine::Transform* parent, float x, float y,
                                  float w, float h, bool active = true);
/// A one-line text entry: a light box, its text and the placeholder (shown while it is empty),
/// both aligned `align`; the box catches touches.
struct TextInput {
    engine::InputField* field = nullptr;
    engine::Text* placeholder = nullptr;
};
TextInput MakeInput(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                    engine::TextAnchor align);

/// The frame every popup of the game shares: its own canvas drawn by the main camera (the
/// screen manager gives it its sorting order), a dim layer that takes every touch outside the
/// card, and the card with its title.
struct PopupFrame {
    engine::GameObject* root = nullptr;
    engine::RectTransform* card = nullptr;
    engine::Text* title = nullptr;
    /// The close button at the card's top-right (null when not asked for).
    engine::Button* close = nullptr;
};
/// The popup's own canvas and its dim layer, without a card (inactive, as the frame).
engine::GameObject* MakePopupCanvas(const std::string& name, engine::Transform* parent);
/// Builds the frame under `parent` (inactive, so the popup component added next wakes when
/// the screen manager opens it). The card is `width` x `height`, centred.
PopupFrame MakePopupFrame(const std::string& name, engine::Transform* parent, float width, float height,
                          bool withClose);

/// A burst of sparks (`count` of them, in `color`) at the centre of `parent`, stopped until
/// played; it runs on real time, so it plays over a paused stage too.
engine::ParticleSystem* AddBurst(engine::Transform* parent, const std::string& name, engine::Color color,
                                 int count, bool loop = false);

/// The text of `id` in the player's language, giving `label` (when passed) its font. Empty with
/// a log line when the tables have no such row.
std::string Text(int id, engine::Text* label = nullptr);
/// Sets `label` to the text of `id`.
void SetText(engine::Text* label, int id);

/// Thousands separated by commas ("12,345").
std::string WithThousands(long long value);

}  // namespace UISkin
