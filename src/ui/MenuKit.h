#pragma once
// Builders the stage list and the ball store are made of: boxes placed by their top-left corner
// from the parent's top-left (y downwards, canvas units of the 720 x 1280 reference), images,
// labels, the press animation of list entries, and the pictures of the generated UI atlases with
// drawn stand-ins when a build has none.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Animator;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
struct Sprite;
enum class TextAnchor;
}  // namespace engine

namespace MenuKit {

/// A rect `w` x `h` whose top-left sits `x`, `y` from the parent's top-left.
engine::RectTransform* Box(const std::string& name, engine::Transform* parent, float x, float y, float w,
                           float h);
/// A rect `w` x `h` centred on (x, y) from the parent's left edge and vertical middle.
engine::RectTransform* Centered(const std::string& name, engine::Transform* parent, float x, float y, float w,
                                float h);
/// A rect stretched over its parent.
engine::RectTransform* Fill(const std::string& name, engine::Transform* parent);
/// An image; `catches` makes it a raycast target. Sliced when the sprite has a border.
engine::Image* AddImage(engine::RectTransform* rt, std::shared_ptr<engine::Sprite> sprite,
                        engine::Color color, bool catches = false);
/// A bold label that shrinks to its box.
engine::Text* AddLabel(engine::RectTransform* rt, const std::string& text, int size, engine::Color color,
                       engine::TextAnchor align);
/// The press animation: "Pressed" shrinks the object a little, "Selected" brings it back.
engine::Animator* AddPressAnimation(engine::GameObject* go);
/// The root of a popup template: a canvas of its own drawn by the main camera on the "UI" layer,
/// with a canvas watcher, named `name`, inactive.
engine::GameObject* PopupRoot(const std::string& name, engine::Transform* parent);

/// A picture of the UI atlases ("SpriteAtlas/UICommon.spriteatlas[Panel]"), null when missing.
std::shared_ptr<engine::Sprite> AtlasSprite(const std::string& atlas, const std::string& name);
/// A sprite of its own address ("Sprite/Ball/ball_01.png"), null when missing.
std::shared_ptr<engine::Sprite> AddressSprite(const std::string& address);
/// A new rounded white tile for tinting (sliced); build it once per template.
std::shared_ptr<engine::Sprite> RoundTile();
/// A new white disc.
std::shared_ptr<engine::Sprite> Disc();

constexpr engine::Color kText = engine::Color::FromRGBA8(240, 244, 255);
constexpr engine::Color kMuted = engine::Color::FromRGBA8(170, 182, 220);
constexpr engine::Color kPanel = engine::Color::FromRGBA8(28, 35, 70);
constexpr engine::Color kDim = engine::Color(0.f, 0.f, 0.f, 0.55f);
constexpr engine::Color kGold = engine::Color::FromRGBA8(255, 197, 61);

}  // namespace MenuKit
