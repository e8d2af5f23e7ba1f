#pragma once
// One item button of the stage screen's bottom bar. Shows the player's stock of its item
// ("99+" from 100 on), or, with none left, the price and the ruby picture on the bar's second
// colour; follows the stock while enabled; a click uses the item (free in the tutorial).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "profile/Item.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

class ItemButton : public engine::Behaviour {
  public:
    /// From this stock on the count shows "99+".
    static constexpr int kManyItems = 100;

    Item::Type type = Item::Type::Ball;
    engine::Weak<engine::Button> button;
    engine::Weak<engine::Text> text;
    engine::Weak<engine::Image> icon;
    /// The icon when usable (first) and when not (last).
    std::vector<std::shared_ptr<engine::Sprite>> iconSprites;
    /// The count bar: with stock (first), without (second, under the price).
    std::array<engine::Color, 2> textBarColors{engine::Color::white(), engine::Color::white()};
    engine::Weak<engine::Image> rubyImage;
    engine::Weak<engine::Image> textBarImage;
    /// Undo goes back to the start of the previous turn (the template may say otherwise).
    bool isIdle = true;
    engine::Weak<engine::Animator> animator;
    /// Uses cost nothing.
    bool isTutorial = false;

    /// What the bar shows for `stock`: the count, "99+", or the price when there is none.
    static std::string StockText(int stock, Item::Type type);
    /// Shows `stock` as the rule above says.
    void ShowStock(int stock);
    /// With more than one icon picture: the first when usable, the last otherwise.
    void changeSprite(bool isActive);
    /// Usable or not, with the matching picture.
    void SetInteractable(bool isActive);
    bool interactable() const;
    /// The click: uses the item.
    void OnEvent();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
