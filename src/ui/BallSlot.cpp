/*
 * Builds a store slot once, binds it to a ball entry, and redraws it whenever what a touch would
 * do may have changed. Build makes the child objects and keeps weak references to them; Initialize
 * fills in what depends only on the entry, then hands over to Refresh for what depends on the
 * player's profile. A click runs OnButtonClickAtGame and then Refresh, so the slot follows the
 * purchase or selection. Both look the entry up again through m_holdingBallId, so no pointer to
 * the catalogue is kept between calls.
 */
#include "ui/BallSlot.h"

#include <algorithm>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/Item.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/balls/BallData.h"
#include "stage/balls/BallPackage.h"
#include "stage/data/DataManager.h"
#include "ui/Localization.h"
#include "ui/MenuKit.h"
#include "ui/RewardPopup.h"
#include "ui/RewardUnit.h"
#include "ui/UISkin.h"

using engine::Color;
using engine::RectTransform;
using engine::Vector2;

namespace {
// Tints for the plain white tile, used only when the menu atlas has no card or frame art.
constexpr Color kCard = Color::FromRGBA8(44, 54, 98);
constexpr Color kSelectedFrame = Color::FromRGBA8(255, 197, 61);
// Shared by Build and Refresh, so the label stays on the same line when it switches between price
// and select text.
constexpr float kCostTop = 198.f, kCostHeight = 44.f;

/// Whether the entry's bonus grants something: a bonus reward type that names no item adds
/// nothing, so it is neither shown nor announced.
bool hasBonus(const BallPackage& data) {
    // The -1 test comes first, so an entry without a bonus never reaches the item lookup.
    return data.rewardType != -1 && Item::GetTypetWithRewardType(data.rewardType) != Item::Type::NUM;
}

bool owns(const UserManager& user, int id) {
    // The list is held in a local so that both iterators passed to find belong to the same
    // container.
    std::vector<int> list = user.BallList();
    return std::find(list.begin(), list.end(), id) != list.end();
}

void show(const engine::Weak<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

/// A white rounded tile to tint, sliced.
std::shared_ptr<engine::Sprite> tile() {
    auto s =
        engine::Sprite::FromTexture(engine::ProceduralTexture::RoundedRect(64, 64, 20.f, Color::white()));
    // The 24-unit border is wider than the 20-unit corner radius, so the rounded corners lie
    // wholly in the unstretched parts and only the middle 16 of 64 units stretch.
    s->border = {24.f, 24.f, 24.f, 24.f};
    return s;
}
}  // namespace

// Subtracting 1 from the column puts the middle one of three at x = 0, so this holds only while
// COUNT_COLUMN is 3. With a 200 by 260 slot, order 5 is column 2, row 1 and gives (210, -260).
// Rows have no gap beyond the slot height.
Vector2 BallSlot::PositionOf(int order, Vector2 size) {
    const int column = order % COUNT_COLUMN;
    const int row = order / COUNT_COLUMN;
    return {(size.x + PIVOT_SLOT) * static_cast<float>(column - 1), -size.y * static_cast<float>(row)};
}

BallSlot* BallSlot::Build(engine::Transform* parent) {
    RectTransform* rt = RectTransform::Create("BallSlot", parent, false);
    // Top-centre anchors and pivot match the point PositionOf returns, so Initialize can use its
    // result directly as the anchored position.
    rt->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    rt->SetPivot({0.5f, 1.f});
    rt->SetSizeDelta({kWidth, kHeight});
    auto* slot = rt->gameObject()->AddComponent<BallSlot>();
    slot->m_rect = rt;

    auto menu = [](const char* name) { return MenuKit::AtlasSprite(MenuKit::kMenuAtlas, name); };
    auto white = tile();
    // The in-use frame sits behind the card and shows as a gold rim around it.
    RectTransform* frame = UISkin::Box("Selected", rt, 0.f, 0.f, kWidth, kHeight - 4.f);
    auto selected = menu("Ball_Card_Selected");
    // Atlas art keeps its own colours under a white tint; the tile needs the gold tint to be seen
    // as a frame.
    UISkin::AddImage(frame, {selected ? selected : white, selected ? Color::white() : kSelectedFrame}, true);
    slot->m_selectedImage = frame->gameObject();

    auto card = menu("Ball_Card");
    // The card catches the touches of the whole slot.
    UISkin::AddImage(UISkin::Box("Card", rt, 5.f, 5.f, kWidth - 10.f, kHeight - 14.f),
                     {card ? card : white, card ? Color::white() : kCard}, true, true);

    // The image starts without a sprite and with a placeholder size; Initialize sets both for the
    // ball.
    slot->m_ballImage = UISkin::AddImage(UISkin::Box("Ball", rt, 50.f, 40.f, 100.f, 100.f), {}, false);
    slot->m_pixelText = UISkin::AddLabel(UISkin::Box("Pixel", rt, 10.f, 150.f, kWidth - 20.f, 38.f), "", 26,
                                         UISkin::kColors.muted, engine::TextAnchor::MiddleCenter);
    slot->m_currencyImage =
        UISkin::AddImage(UISkin::Box("Ruby", rt, 24.f, kCostTop + 4.f, 36.f, 36.f),
                         UISkin::Icon("Icon_Jewel", {white, UISkin::kColors.ruby}), false);
    // Starts at x = 62, just right of the ruby icon, which spans 24 to 60.
    slot->m_costText = UISkin::AddLabel(UISkin::Box("Cost", rt, 62.f, kCostTop, 120.f, kCostHeight), "", 32,
                                        UISkin::kColors.text, engine::TextAnchor::MiddleCenter);
    RectTransform* lock = UISkin::Box("Lock", rt, 76.f, kCostTop - 2.f, 48.f, 48.f);
    auto lockArt = menu("Slot_Lock");
    UISkin::AddImage(lock, lockArt ? UISkin::Look{lockArt, Color::white()} : UISkin::Icon("Icon_Lock"),
                     false);
    slot->m_lockImage = lock->gameObject();

    slot->m_bonusUnit = RewardUnit::Build(rt, 12.f, 12.f, 48.f);
    slot->m_bonusObject = slot->m_bonusUnit->gameObject();
    // The in-use mark, over everything at the top-right corner.
    RectTransform* mark = UISkin::Box("InUse", rt, kWidth - 50.f, 6.f, 44.f, 44.f);
    UISkin::AddImage(mark, {MenuKit::CheckMark(), Color::white()}, false);
    slot->m_inUseMark = mark->gameObject();

    // ButtonUnit fires its press and release triggers on this animator.
    slot->m_buttonAnimator = MenuKit::AddPressAnimation(rt->gameObject());
    engine::Weak<BallSlot> self = slot;
    // The slot is its own owner key, so connecting it a second time would be ignored. The weak
    // reference is resolved at the click, and Refresh runs after the action because it reads the
    // profile that the action may have changed.
    slot->ConnectClickEvent(slot, [self] {
        if (BallSlot* s = self.get()) {
            s->OnButtonClickAtGame();
            s->Refresh();
        }
    });
    return slot;
}

// The order matters little to a hidden slot: an unusable entry returns before any child is
// touched. m_valid is stored first because Arrange uses it later to keep such a slot hidden while
// the list scrolls.
void BallSlot::Initialize(const BallPackage* data, int order) {
    m_valid = data && data->isActive;
    if (!m_valid) {
        m_holdingBallId = data ? data->id : -1;
        gameObject()->SetActive(false);
        return;
    }
    m_holdingBallId = data->id;
    if (RectTransform* rt = m_rect.get()) rt->SetAnchoredPosition(PositionOf(order, rt->sizeDelta()));
    if (engine::Image* image = m_ballImage.get()) {
        // A missing picture leaves the image empty (the asset service logs it).
        image->sprite = MenuKit::AddressSprite(engine::Format(FORMAT_SPRITE, data->spriteName));
        if (!image->sprite)
            engine::Log::Error("BallSlot - no picture for ball {0} ('{1}')", data->id, data->spriteName);
        // A clear tint keeps an image without a sprite invisible.
        image->color = image->sprite ? BallData::GetColor(data->id, 1) : Color::clear();
        const float size = static_cast<float>(data->pixel) * kPicturePerPixel;
        if (RectTransform* rt = image->rectTransform()) {
            rt->SetSizeDelta({size, size});
            // Keeps the picture's centre at (100, 90) from the slot's top-left corner at every
            // size. For pixel 20 the size is 68, so x is (200 - 68) / 2 = 66 and y is -(90 - 34) =
            // -56.
            rt->SetAnchoredPosition({(kWidth - size) * 0.5f, -(90.f - size * 0.5f)});
        }
    }
    if (engine::Text* t = m_pixelText.get()) t->text = engine::Format(FORMAT_PIXEL, data->pixel);
    // Only the unit's content is set here; Refresh decides whether it is visible, since an owned
    // ball no longer offers its bonus.
    if (RewardUnit* bonus = m_bonusUnit.get(); bonus && hasBonus(*data))
        bonus->Set(data->rewardType, 1, 1.f, 0.6f);
    gameObject()->SetActive(true);
    Refresh(data);
}

// Without a data manager or a matching entry this passes null, which leaves the current look
// unchanged.
void BallSlot::Refresh() {
    DataManager* dm = DataManager::Instance();
    Refresh(dm ? dm->GetBall(m_holdingBallId) : nullptr);
}

void BallSlot::Refresh(const BallPackage* data) {
    UserManager* user = UserManager::Instance();
    if (!data || !user) return;
    const bool owned = owns(*user, data->id);
    // Ownership is required too, so a selected id missing from the ball list is not drawn as in
    // use.
    const bool inUse = owned && user->BallType() == data->id;
    engine::Text* cost = m_costText.get();
    engine::Image* ruby = m_currencyImage.get();
    if (owned) {
        if (ruby) ruby->gameObject()->SetActive(false);
        if (cost) {
            cost->gameObject()->SetActive(!inUse);
            if (!inUse) {
                Localization* loc = Localization::Instance();
                // The literal covers a missing localization service or a missing text entry.
                cost->text = loc && loc->HasText(kSelectText) ? loc->GetText(kSelectText, cost) : "Select";
                // With the ruby hidden, the label takes the slot's width less 20 units on each
                // side, which is 160.
                cost->rectTransform()->SetAnchoredPosition({20.f, -kCostTop});
                cost->rectTransform()->SetSizeDelta({kWidth - 40.f, kCostHeight});
            }
        }
        show(m_lockImage, false);
        show(m_selectedImage, inUse);
        show(m_inUseMark, inUse);
        show(m_bonusObject, false);
        return;
    }
    // Not owned: its price, or a lock when it is not for sale.
    const bool forSale = data->cost >= 0;
    if (ruby) ruby->gameObject()->SetActive(forSale);
    if (cost) {
        cost->gameObject()->SetActive(forSale);
        cost->text = std::to_string(data->cost);
        // Puts back the narrower price layout from Build, as this label may have been widened for
        // the select text.
        cost->rectTransform()->SetAnchoredPosition({62.f, -kCostTop});
        cost->rectTransform()->SetSizeDelta({120.f, kCostHeight});
    }
    show(m_lockImage, !forSale);
    show(m_selectedImage, false);
    show(m_inUseMark, false);
    show(m_bonusObject, hasBonus(*data));
}

void BallSlot::Arrange(bool isOut) {
    const bool on = m_valid && !isOut;
    // SetActive is called only on a real change, so repeated calls with the same visibility do
    // nothing.
    if (gameObject()->activeSelf() != on) gameObject()->SetActive(on);
}

// Ownership decides the branch: an owned ball is selected, any other is bought if it can be. A
// missing profile, data manager or entry makes the touch do nothing.
void BallSlot::OnButtonClickAtGame() {
    UserManager* user = UserManager::Instance();
    DataManager* dm = DataManager::Instance();
    const BallPackage* data = dm ? dm->GetBall(m_holdingBallId) : nullptr;
    if (!user || !data) return;
    if (owns(*user, data->id)) {
        // The launcher takes the new kind (and its size) for the next volley.
        GameScene* g = GameScene::Instance();
        // With a launcher in the scene the change goes through it; otherwise the choice is written
        // straight to the profile.
        if (BallData* launcher = g ? g->ballData.get() : nullptr)
            launcher->ChangeType(data->id);
        else
            user->SetBallType(data->id);
        return;
    }
    // The negative test must come before the charge: negating a negative cost below would add
    // rubies instead of taking them.
    if (data->cost < 0 || !user->IsConsumableRuby(data->cost)) return;
    // A price of 300 is passed as -300. The charge and the ball come first, and the bonus is an
    // optional extra after them.
    user->ModifyRuby(-data->cost, kPlace);
    user->GainBall(data->id);
    if (!hasBonus(*data)) return;
    // The hasBonus check above guarantees that this conversion yields a real item type and not
    // NUM.
    user->AddItem(static_cast<int>(Item::GetTypetWithRewardType(data->rewardType)), 1);
    engine::Log::Info("BallSlot - ball {0}: {1}", data->id, kBonusReason);
    RewardPopup::Show(data->rewardType, 1);
}
