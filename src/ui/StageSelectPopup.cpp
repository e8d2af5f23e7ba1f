#include "ui/StageSelectPopup.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "ui/Localization.h"
#include "ui/MenuKit.h"
#include "ui/SFXHandler.h"
#include "ui/StageSlot.h"
#include "ui/UIScrollObject_Stage.h"
#include "ui/UIVerticalScroll_Stage.h"

using engine::Color;
using engine::RectTransform;
using engine::Sprite;
using engine::TextAnchor;

namespace {

// ---- layout (canvas units) -------------------------------------------------------------------------
constexpr float kListTop = 200.f, kListBottom = 90.f, kListSide = 50.f;
constexpr float kRowPitch = 150.f;
constexpr float kSlotWidth = 108.f, kSlotHeight = 128.f;
/// Slot centres from the row's left edge: five across the 620-unit row.
constexpr std::array<float, UIScrollObject_Stage::kSlotCount> kSlotX = {62.f, 186.f, 310.f, 434.f, 558.f};

constexpr Color kCleared = Color::FromRGBA8(74, 108, 214);
constexpr Color kLocked = Color::FromRGBA8(58, 64, 96);
constexpr Color kCurrent = Color::FromRGBA8(255, 164, 48);
constexpr Color kLockBadge = Color::FromRGBA8(30, 34, 56);

/// The scene change of a chosen stage: the play scene rebuilt for GameScene::CurrencyStage,
/// with no interstitial advert.
void changeToGame() {
    if (UIManager* ui = UIManager::Instance()) ui->ChangeScene(StageScene::kSceneName);
}

/// A tick in a green disc: the mark of a cleared stage.
std::shared_ptr<Sprite> checkMark() {
    if (auto s = MenuKit::AtlasSprite("SpriteAtlas/UISelect.spriteatlas", "Slot_Check")) return s;
    auto tex = std::make_shared<engine::Texture>(48, 48, "slot_check");
    auto& px = tex->pixels();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / 48.f - 0.5f,
                  v = (static_cast<float>(y) + 0.5f) / 48.f - 0.5f;
            bool disc = u * u + v * v < 0.24f;
            // Two strokes of the tick, in disc coordinates (y down).
            auto near = [](float px0, float py0, float ax, float ay, float bx, float by) {
                float dx = bx - ax, dy = by - ay;
                float t = std::clamp(((px0 - ax) * dx + (py0 - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
                float ex = ax + t * dx - px0, ey = ay + t * dy - py0;
                return ex * ex + ey * ey < 0.0045f;
            };
            bool tick = near(u, v, -0.22f, 0.0f, -0.06f, 0.16f) || near(u, v, -0.06f, 0.16f, 0.24f, -0.16f);
            size_t i = (static_cast<size_t>(y) * 48 + static_cast<size_t>(x)) * 4;
            Color c = tick ? Color::white() : Color::FromRGBA8(46, 190, 100);
            px[i] = static_cast<uint8_t>(c.r * 255);
            px[i + 1] = static_cast<uint8_t>(c.g * 255);
            px[i + 2] = static_cast<uint8_t>(c.b * 255);
            px[i + 3] = disc ? 255 : 0;
        }
    tex->MarkDirty();
    return Sprite::FromTexture(tex);
}

/// The pictures every slot shares, made once per template.
struct SlotArt {
    std::shared_ptr<Sprite> tile, disc, starOn, starOff, lock, check, box;
    SlotArt() {
        constexpr const char* common = "SpriteAtlas/UICommon.spriteatlas";
        constexpr const char* select = "SpriteAtlas/UISelect.spriteatlas";
        tile = MenuKit::AtlasSprite(select, "Slot");
        if (!tile) tile = MenuKit::RoundTile();
        disc = MenuKit::Disc();
        starOn = MenuKit::AtlasSprite(common, "Star_On");
        starOff = MenuKit::AtlasSprite(common, "Star_Off");
        if (!starOn || !starOff) {
            starOn = MenuKit::Disc();
            starOff = MenuKit::Disc();
        }
        lock = MenuKit::AtlasSprite(select, "Slot_Lock");
        if (!lock) lock = MenuKit::AtlasSprite(common, "Icon_Lock");
        check = checkMark();
        box = MenuKit::AtlasSprite(common, "Icon_Box_01_Close");
    }
};

StageSlot* buildSlot(engine::Transform* row, int i, const SlotArt& art) {
    RectTransform* rt =
        MenuKit::Centered("Slot_" + std::to_string(i), row, kSlotX[i], 0.f, kSlotWidth, kSlotHeight);
    auto* slot = rt->gameObject()->AddComponent<StageSlot>();
    slot->m_rect = rt;
    slot->m_slotImage = MenuKit::AddImage(rt, art.tile, kLocked);
    slot->m_playValueText = MenuKit::AddLabel(MenuKit::Box("Number", rt, 4.f, 12.f, kSlotWidth - 8.f, 64.f),
                                              "", 42, MenuKit::kText, TextAnchor::MiddleCenter);
    for (int s = 0; s < StageSlot::kStarCount; ++s) {
        RectTransform* star = MenuKit::Box("Star_" + std::to_string(s), rt,
                                           14.f + 28.f * static_cast<float>(s), 84.f, 26.f, 26.f);
        slot->m_starImage[s] =
            MenuKit::AddImage(star, art.starOff, art.starOn == art.starOff ? MenuKit::kGold : Color::white());
    }
    // The lock and the check are badges on the slot's top-right corner.
    RectTransform* lock = MenuKit::Box("Lock", rt, kSlotWidth - 34.f, -8.f, 40.f, 40.f);
    MenuKit::AddImage(lock, art.disc, kLockBadge);
    if (art.lock)
        MenuKit::AddImage(MenuKit::Box("Icon", lock, 5.f, 4.f, 30.f, 30.f), art.lock, Color::white());
    slot->m_lockImage = lock->gameObject();
    RectTransform* check = MenuKit::Box("Check", rt, kSlotWidth - 34.f, -8.f, 40.f, 40.f);
    MenuKit::AddImage(check, art.check, Color::white());
    slot->m_checkImage = check->gameObject();
    RectTransform* box = MenuKit::Box("RewardBox", rt, -10.f, -12.f, 46.f, 46.f);
    MenuKit::AddImage(box, art.box, art.box ? Color::white() : MenuKit::kGold);
    slot->m_rewardBoxImage = box->gameObject();
    slot->SPRITE_STAR_ON = art.starOn;
    slot->SPRITE_STAR_OFF = art.starOff;
    slot->COLOR_DEFAULT = kCleared;
    slot->COLOR_LOCK = kLocked;
    slot->COLOR_CURRENT = kCurrent;
    slot->m_buttonAnimator = MenuKit::AddPressAnimation(rt->gameObject());
    slot->SetRaycasst(false);  // the row hit-tests its slots; the list's window takes the touches
    return slot;
}

}  // namespace

engine::GameObject* StageSelectPopup::Build(engine::Transform* parent) {
    engine::GameObject* go = MenuKit::PopupRoot(kName, parent);
    auto* popup = go->AddComponent<StageSelectPopup>();
    popup->_isPopup = true;
    engine::Transform* root = go->transform();

    // The dim keeps touches off the field; the panel holds the list.
    MenuKit::AddImage(MenuKit::Fill("Dim", root), nullptr, MenuKit::kDim, true);
    auto panel = MenuKit::RoundTile();
    MenuKit::AddImage(MenuKit::Box("Panel", root, 20.f, 70.f, 680.f, 1150.f), panel, MenuKit::kPanel);
    popup->m_titleText = MenuKit::AddLabel(MenuKit::Box("Title", root, 50.f, 94.f, 380.f, 76.f), "", 46,
                                           MenuKit::kText, TextAnchor::MiddleLeft);
    auto starOn = MenuKit::AtlasSprite("SpriteAtlas/UICommon.spriteatlas", "Star_On");
    MenuKit::AddImage(MenuKit::Box("StarIcon", root, 430.f, 106.f, 50.f, 50.f),
                      starOn ? starOn : MenuKit::Disc(), starOn ? Color::white() : MenuKit::kGold);
    popup->m_totalStarText = MenuKit::AddLabel(MenuKit::Box("TotalStar", root, 486.f, 94.f, 120.f, 76.f), "0",
                                               38, MenuKit::kGold, TextAnchor::MiddleLeft);

    RectTransform* exit = MenuKit::Box(kExitName, root, 612.f, 92.f, 76.f, 76.f);
    auto red = MenuKit::AtlasSprite("SpriteAtlas/UICommon.spriteatlas", "Button_Red");
    engine::Image* exitBack = MenuKit::AddImage(exit, red ? red : MenuKit::RoundTile(),
                                                red ? Color::white() : Color::FromRGBA8(240, 72, 90), true);
    auto cross = MenuKit::AtlasSprite("SpriteAtlas/UICommon.spriteatlas", "Icon_Close");
    if (cross) MenuKit::AddImage(MenuKit::Box("Icon", exit, 14.f, 14.f, 48.f, 48.f), cross, Color::white());
    auto* exitButton = exit->gameObject()->AddComponent<engine::Button>();
    exitButton->SetTargetGraphic(exitBack);
    engine::Weak<StageSelectPopup> self = popup;
    exitButton->onClick.Add([self] {
        if (StageSelectPopup* p = self.get()) p->exitBtnCallback();
    });

    // The list: its window catches the touches (transparent) and clips its rows.
    RectTransform* window = RectTransform::Create(kListName, root);
    MenuKit::AddImage(window, nullptr, Color::clear(), true);
    window->gameObject()->AddComponent<engine::RectMask2D>();
    auto* list = window->gameObject()->AddComponent<UIVerticalScroll_Stage>();
    list->m_top = kListTop;
    list->m_bottom = kListBottom;
    list->m_left = kListSide;
    list->m_right = kListSide;
    list->m_distance = kRowPitch;
    auto art = std::make_shared<SlotArt>();
    list->m_template = [art](engine::Transform* parent) -> UIScrollObject* {
        RectTransform* rt = RectTransform::Create("StageRow", parent, false);
        rt->SetSizeDelta({0.f, kRowPitch});
        auto* row = rt->gameObject()->AddComponent<UIScrollObject_Stage>();
        for (int i = 0; i < UIScrollObject_Stage::kSlotCount; ++i) row->slots[i] = buildSlot(rt, i, *art);
        return row;
    };
    popup->m_list = list;
    go->SetActive(true);
    return go;
}

void StageSelectPopup::OnEnable() {
    if (Localization* loc = Localization::Instance(); loc && loc->HasText(kTitleText))
        if (engine::Text* t = m_titleText.get()) t->text = loc->GetTextWithoutValue(kTitleText, t);
    if (engine::Text* t = m_totalStarText.get()) {
        UserManager* user = UserManager::Instance();
        t->text = std::to_string(user ? user->GetStars() : 0);
    }
    isClosed = false;
}

void StageSelectPopup::exitBtnCallback() {
    SFXHandler::play(SFXHandler::INDEX_BUTTON_NEGATIVE);
    if (GameScene* g = GameScene::Instance()) g->activeUIBackground(false);
    isClosed = true;
    closeWithoutSound();
}

void StageSelectPopup::ChooseStage(int stage) {
    UserManager* user = UserManager::Instance();
    if (!user || stage > user->Stage()) return;
    UIManager* ui = UIManager::Instance();
    auto* popup = ui ? dynamic_cast<StageSelectPopup*>(ui->FindPopup(kName)) : nullptr;
    if (!popup || popup->isClosed) return;
    popup->isClosed = true;
    GameScene* g = GameScene::Instance();
    if (g && stage == g->m_stageNumber) {
        popup->exitBtnCallback();
        ui->CloseAllPopup();
        return;
    }
    StartStage(stage);
}

void StageSelectPopup::StartStage(int stage) {
    GameScene::CurrencyStage = stage;
    changeToGame();
}
