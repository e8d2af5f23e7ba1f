/*
 * Fills a reward slot from a type and an amount, where for a ball the amount is the ball's ID. Set
 * decides whether the whole unit is visible, while the two Modify methods replace the text or the
 * picture and leave the unit's own active state alone. Build creates the icon and the label that
 * the other methods reach through weak references, and each of them skips a part that is gone.
 */
#include "ui/RewardUnit.h"

#include "app/AddressableManager.h"
#include "app/UtilTime.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/RewardType.h"
#include "stage/data/DataManager.h"
#include "stage/data/SpriteManager.h"
#include "ui/UISkin.h"

// Balls take their picture from the catalogue's sprite name, other types from the sprite manager.
// An unknown ball ID or an absent manager gives null, which the callers turn into a disabled
// image.
std::shared_ptr<engine::Sprite> RewardUnit::IconOf(int type, int amount) {
    if (type == static_cast<int>(RewardType::Ball)) {
        DataManager* data = DataManager::Instance();
        const BallPackage* ball = data ? data->GetBall(amount) : nullptr;
        AddressableManager* am = AddressableManager::Instance();
        if (!ball || !am) return nullptr;
        return am->GetSprite("Sprite/Ball/" + ball->spriteName + ".png");
    }
    SpriteManager* sprites = SpriteManager::Instance();
    return sprites ? sprites->GetRewardSprite(type) : nullptr;
}

void RewardUnit::Set(int type, int amount, float iconSize, float textSize) {
    // Returns before touching icon or text, so a hidden unit keeps its former contents.
    // RewardPopup relies on the inactive flag to find lines it can reuse.
    if (amount <= 0) {
        gameObject()->SetActive(false);
        return;
    }
    engine::Image* icon = m_icon.get();
    engine::Text* text = m_amountText.get();
    bool ball = type == static_cast<int>(RewardType::Ball);
    if (icon) {
        icon->sprite = IconOf(type, amount);
        icon->SetEnabled(icon->sprite != nullptr);
        icon->transform()->SetLocalScale({iconSize, iconSize, 1.f});
    }
    if (text) {
        text->gameObject()->SetActive(!ball);
        text->text = engine::Format(FORMAT_AMOUNT, amount);
        text->transform()->SetLocalScale({textSize, textSize, 1.f});
        if (auto* rt = dynamic_cast<engine::RectTransform*>(text->transform())) {
            engine::Vector2 p = rt->anchoredPosition();
            // Only y changes. With an icon scale of 0 there is no icon to make room for, so the
            // text goes to offset 0 instead of PIVOT_TEXT.
            rt->SetAnchoredPosition({p.x, iconSize != 0.f ? PIVOT_TEXT : 0.f});
        }
    }
    gameObject()->SetActive(true);
}

void RewardUnit::ModifyDisplayingAmount(int type, int amount) {
    engine::Text* text = m_amountText.get();
    if (!text) return;
    // Balls are handled before the type is compared with 100, since their number is an ID and must
    // not be printed as an amount or a duration.
    if (type == static_cast<int>(RewardType::Ball)) {
        text->gameObject()->SetActive(false);
        return;
    }
    text->gameObject()->SetActive(true);
    text->text = type <= 100 ? engine::Format(FORMAT_AMOUNT, amount)
                             : Util::Time::TimeValueToProductString(Times::E_Minute, amount);
}

void RewardUnit::ModifyDisplayingImage(std::shared_ptr<engine::Sprite> sprite) {
    if (engine::Image* icon = m_icon.get()) {
        icon->sprite = std::move(sprite);
        // Tests the image's sprite, not the parameter, which is empty after the move.
        icon->SetEnabled(icon->sprite != nullptr);
    }
}

RewardUnit* RewardUnit::Build(engine::Transform* parent, float x, float y, float size) {
    engine::RectTransform* rt = UISkin::Box("RewardUnit", parent, x, y, size, size + 10.f);
    auto* unit = rt->gameObject()->AddComponent<RewardUnit>();
    // The icon fills the top of the slot; the text's anchor is the slot's bottom edge, so
    // PIVOT_TEXT lifts it onto the icon's lower part.
    unit->m_icon =
        UISkin::AddImage(UISkin::Box("Icon", rt, size * 0.12f, 0.f, size * 0.76f, size * 0.76f), {}, false);
    engine::RectTransform* t = engine::RectTransform::Create("Amount", rt);
    t->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    t->SetPivot({0.5f, 0.f});
    t->SetSizeDelta({0.f, 48.f});
    t->SetAnchoredPosition({0.f, 0.f});
    engine::Text* label =
        UISkin::AddLabel(t, "", 36, UISkin::kColors.text, engine::TextAnchor::MiddleCenter, true);
    unit->m_amountText = label;
    return unit;
}
