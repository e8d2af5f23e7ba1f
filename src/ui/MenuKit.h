#pragma once
// What the stage list and the ball store add to the shared skin (UISkin): boxes placed by their
// centre, the press animation of list entries, the pictures of the menu atlas and single sprites
// by address, and the canvas watcher their lists listen to.

#include <memory>
#include <string>

namespace engine {
class Animator;
class GameObject;
class RectTransform;
class Transform;
struct Sprite;
}  // namespace engine

namespace MenuKit {

/// The generated atlas of the menus' own pictures (slots, locks, ball cards).
constexpr const char* kMenuAtlas = "SpriteAtlas/UIMenu.spriteatlas";

/// A rect `w` x `h` centred on (x, y) from the parent's left edge and vertical middle.
engine::RectTransform* Centered(const std::string& name, engine::Transform* parent, float x, float y, float w,
                                float h);
/// The press animation: "Pressed" shrinks the object a little, "Selected" brings it back.
engine::Animator* AddPressAnimation(engine::GameObject* go);
/// Adds a canvas watcher (CanvasEvent) to a popup's root canvas.
void WatchCanvas(engine::GameObject* root);

/// Picture `name` of `atlas`, null when the build has no such atlas or picture.
std::shared_ptr<engine::Sprite> AtlasSprite(const std::string& atlas, const std::string& name);
/// A sprite of its own address ("Sprite/Ball/ball_01.png"), null when missing.
std::shared_ptr<engine::Sprite> AddressSprite(const std::string& address);

/// The mark of a cleared stage and of the ball in use: a tick in a green disc (drawn here when
/// the build has no menu atlas).
std::shared_ptr<engine::Sprite> CheckMark();

}  // namespace MenuKit
