/*
 * Builds the stage list popup and decides what a click on a stage does. Build makes the frame, the
 * labels and the scrolling window, and gives the list a template that creates a row of slots from
 * one shared set of pictures. Each showing runs OnEnable, which refreshes the texts and clears
 * isClosed. A slot's click arrives at ChooseStage, which checks the player's progress and
 * isClosed, then either closes every popup or goes on to StartStage, which stores the stage number
 * before the scene changes.
 */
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
#include "stage/screen/StageFlow.h"
#include "ui/Localization.h"
#include "ui/MenuKit.h"
#include "ui/SFXHandler.h"
#include "ui/StageSlot.h"
#include "ui/UIScrollObject_Stage.h"
#include "ui/UISkin.h"
#include "ui/UIVerticalScroll_Stage.h"

using engine::Color;
using engine::RectTransform;
using engine::Sprite;
using engine::TextAnchor;

namespace {

// ---- layout (canvas units) -------------------------------------------------------------------------
constexpr float kCardWidth = 680.f, kCardHeight = 1150.f;
/// The list's window inside the card, below its title bar.
constexpr float kListTop = (1280.f - kCardHeight) * 0.5f + 120.f;
// The card's margin on a 1280-unit-high canvas is (1280 - 1150) / 2 = 65, so the insets are 185 at
// the top and 79 at the bottom. That leaves a window of 1016 units, a little under seven rows of
// 150.
constexpr float kListBottom = (1280.f - kCardHeight) * 0.5f + 14.f;
constexpr float kListSide = 50.f;
constexpr float kRowPitch = 150.f;
// Slot centres are 124 units apart, so a width of 108 leaves gaps of 16, and the outer slots end 8
// units inside the row. Change the width and kSlotX together, or neighbours overlap.
constexpr float kSlotWidth = 108.f, kSlotHeight = 128.f;
/// Slot centres from the row's left edge: five across the 620-unit row.
constexpr std::array<float, UIScrollObject_Stage::kSlotCount> kSlotX = {62.f, 186.f, 310.f, 434.f, 558.f};

constexpr Color kCleared = Color::FromRGBA8(74, 108, 214);
constexpr Color kLocked = Color::FromRGBA8(58, 64, 96);
constexpr Color kCurrent = Color::FromRGBA8(255, 164, 48);
constexpr Color kLockBadge = Color::FromRGBA8(30, 34, 56);

/// The scene change of a chosen stage: the play scene rebuilt for GameScene::CurrencyStage,
/// through the platform bridge, with no interstitial advert.
void changeToGame() {
    StageFlow::ChangeScene(StageScene::kSceneName, false);
}

/// The pictures every slot shares, made once per template.
struct SlotArt {
    UISkin::Look tile, disc, starOn, starOff, lock, box;
    std::shared_ptr<Sprite> check, lockBadge;
    SlotArt() {
        // An atlas picture is used with a white tint, so its own colours show; without one the
        // fallback brings its own sprite and tint.
        auto menu = [](const char* name, UISkin::Look fallback) {
            auto s = MenuKit::AtlasSprite(MenuKit::kMenuAtlas, name);
            return s ? UISkin::Look{s, Color::white()} : fallback;
        };
        auto white =
            Sprite::FromTexture(engine::ProceduralTexture::RoundedRect(64, 64, 18.f, Color::white()));
        // The 22-unit border is wider than the 18-unit corner radius, so the rounded corners lie
        // wholly outside the middle that stretches.
        white->border = {22.f, 22.f, 22.f, 22.f};
        tile = menu("Slot", {white, Color::white()});
        disc = {Sprite::FromTexture(engine::ProceduralTexture::Circle(48, Color::white())), kLockBadge};
        starOn = UISkin::StarOn();
        starOff = UISkin::StarOff();
        lock = UISkin::Icon("Icon_Lock");
        lockBadge = MenuKit::AtlasSprite(MenuKit::kMenuAtlas, "Slot_Lock");
        box = UISkin::Icon("Icon_Box_01_Close");
        check = MenuKit::CheckMark();
    }
};

// Builds slot `i` of a row and fills in the fields StageSlot works with. No stage is set here: the
// number stays empty and the stars unlit until StageSlot::Set is called.
StageSlot* buildSlot(engine::Transform* row, int i, const SlotArt& art) {
    RectTransform* rt =
        MenuKit::Centered("Slot_" + std::to_string(i), row, kSlotX[i], 0.f, kSlotWidth, kSlotHeight);
    auto* slot = rt->gameObject()->AddComponent<StageSlot>();
    slot->m_rect = rt;
    // Starts in the locked tint; Set replaces it with the colour for the stage's state.
    slot->m_slotImage = UISkin::AddImage(rt, {art.tile.sprite, kLocked}, true);
    slot->m_playValueText = UISkin::AddLabel(UISkin::Box("Number", rt, 4.f, 12.f, kSlotWidth - 8.f, 64.f), "",
                                             42, UISkin::kColors.text, TextAnchor::MiddleCenter);
    for (int s = 0; s < StageSlot::kStarCount; ++s) {
        // The stars' left edges fall at 14, 42 and 70, each 26 wide, so the three end at 96 of the
        // slot's 108 units.
        RectTransform* star = UISkin::Box("Star_" + std::to_string(s), rt,
                                          14.f + 28.f * static_cast<float>(s), 84.f, 26.f, 26.f);
        slot->m_starImage[s] = UISkin::AddImage(star, art.starOff, false);
    }
    // The lock and the check are badges on the slot's top-right corner.
    RectTransform* lock = UISkin::Box("Lock", rt, kSlotWidth - 34.f, -8.f, 40.f, 40.f);
    // The atlas badge is a complete picture. Its replacement is put together from a dark disc with
    // the lock icon on top, or the bare disc when there is no icon either.
    if (art.lockBadge) {
        UISkin::AddImage(lock, {art.lockBadge, Color::white()}, false);
    } else {
        UISkin::AddImage(lock, art.disc, false);
        if (art.lock.sprite)
            UISkin::AddImage(UISkin::Box("Icon", lock, 5.f, 4.f, 30.f, 30.f), art.lock, false);
    }
    slot->m_lockImage = lock->gameObject();
    // Takes the same box as the lock, which works because StageSlot::Set never shows both at once.
    RectTransform* check = UISkin::Box("Check", rt, kSlotWidth - 34.f, -8.f, 40.f, 40.f);
    UISkin::AddImage(check, {art.check, Color::white()}, false);
    slot->m_checkImage = check->gameObject();
    RectTransform* box = UISkin::Box("RewardBox", rt, -10.f, -12.f, 46.f, 46.f);
    // Without the box icon, the plain disc is reused in gold to mark the reward.
    UISkin::AddImage(box, art.box.sprite ? art.box : UISkin::Look{art.disc.sprite, UISkin::kColors.gold},
                     false);
    slot->m_rewardBoxImage = box->gameObject();
    // Set switches the star images between these two sprites, and litStars recognises a lit star
    // by comparing with SPRITE_STAR_ON, so both must be the very sprites used here.
    slot->SPRITE_STAR_ON = art.starOn.sprite;
    slot->SPRITE_STAR_OFF = art.starOff.sprite;
    slot->COLOR_DEFAULT = kCleared;
    slot->COLOR_LOCK = kLocked;
    slot->COLOR_CURRENT = kCurrent;
    slot->m_buttonAnimator = MenuKit::AddPressAnimation(rt->gameObject());
    slot->SetRaycasst(false);  // the row hit-tests its slots; the list's window takes the touches
    return slot;
}

}  // namespace

engine::GameObject* StageSelectPopup::Build(engine::Transform* parent) {
    UISkin::PopupFrame frame = UISkin::MakePopupFrame(kName, parent, kCardWidth, kCardHeight, true);
    engine::GameObject* go = frame.root;
    MenuKit::WatchCanvas(go);
    auto* popup = go->AddComponent<StageSelectPopup>();
    popup->_isPopup = true;
    popup->m_titleText = frame.title;
    // The close button keeps its handler, so the handler holds a weak reference and does nothing
    // once the popup is gone.
    engine::Weak<StageSelectPopup> self = popup;
    frame.close->gameObject()->SetName(kExitName);
    frame.close->onClick.Add([self] {
        if (StageSelectPopup* p = self.get()) p->exitBtnCallback();
    });
    UISkin::AddImage(UISkin::Box("StarIcon", frame.card, 28.f, 36.f, 48.f, 48.f), UISkin::StarOn(), false);
    popup->m_totalStarText = UISkin::AddLabel(UISkin::Box("TotalStar", frame.card, 80.f, 26.f, 120.f, 70.f),
                                              "0", 36, UISkin::kColors.gold, TextAnchor::MiddleLeft);

    // The list: its window catches the touches (transparent) and clips its rows.
    RectTransform* window = RectTransform::Create(kListName, go->transform());
    UISkin::AddImage(window, {nullptr, Color::clear()}, false, true);
    window->gameObject()->AddComponent<engine::RectMask2D>();
    auto* list = window->gameObject()->AddComponent<UIVerticalScroll_Stage>();
    list->m_top = kListTop;
    list->m_bottom = kListBottom;
    list->m_left = kListSide;
    list->m_right = kListSide;
    list->m_distance = kRowPitch;
    // The template captures this pointer by value, so the pictures live as long as the template
    // does and every row shares them instead of generating its own textures.
    auto art = std::make_shared<SlotArt>();
    list->m_template = [art](engine::Transform* parent) -> UIScrollObject* {
        RectTransform* rt = RectTransform::Create("StageRow", parent, false);
        rt->SetSizeDelta({0.f, kRowPitch});
        auto* row = rt->gameObject()->AddComponent<UIScrollObject_Stage>();
        // Slot index and kSlotX index are the same, so slots[0] is the leftmost.
        for (int i = 0; i < UIScrollObject_Stage::kSlotCount; ++i) row->slots[i] = buildSlot(rt, i, *art);
        return row;
    };
    popup->m_list = list;
    go->SetActive(true);
    return go;
}

// Reads the texts and the star total afresh, since both can change between showings. Without
// localization or the title's text, the title keeps what it had; without a profile the total is 0.
void StageSelectPopup::OnEnable() {
    if (Localization* loc = Localization::Instance(); loc && loc->HasText(kTitleText))
        if (engine::Text* t = m_titleText.get()) t->text = loc->GetTextWithoutValue(kTitleText, t);
    if (engine::Text* t = m_totalStarText.get()) {
        UserManager* user = UserManager::Instance();
        t->text = std::to_string(user ? user->GetStars() : 0);
    }
    // Lets ChooseStage accept a choice again; without this the popup would refuse every click
    // after its first use.
    isClosed = false;
}

void StageSelectPopup::exitBtnCallback() {
    SFXHandler::play(SFXHandler::INDEX_BUTTON_NEGATIVE);
    if (GameScene* g = GameScene::Instance()) g->activeUIBackground(false);
    // Set ahead of the close, so a slot click that still arrives is turned away. The close itself
    // must not go through close(), which is overridden to call this method and would recurse
    // without end.
    isClosed = true;
    closeWithoutSound();
}

void StageSelectPopup::ChooseStage(int stage) {
    UserManager* user = UserManager::Instance();
    // The highest unlocked stage itself may be chosen: with Stage() at 12, a click on 12 passes
    // and 13 is ignored. Without a profile nothing can be chosen.
    if (!user || stage > user->Stage()) return;
    UIManager* ui = UIManager::Instance();
    // This method is static and slots pass just a number, so the popup is looked up by name to
    // reach its isClosed flag.
    auto* popup = ui ? dynamic_cast<StageSelectPopup*>(ui->FindPopup(kName)) : nullptr;
    if (!popup || popup->isClosed) return;
    // Claims the choice before anything else happens, so a second click returns at the check
    // above.
    popup->isClosed = true;
    GameScene* g = GameScene::Instance();
    // The chosen stage is already running, so the scene is kept: the popup leaves by its normal
    // exit, with sound and background handling, and then the remaining popups close.
    if (g && stage == g->m_stageNumber) {
        popup->exitBtnCallback();
        ui->CloseAllPopup();
        return;
    }
    StartStage(stage);
}

void StageSelectPopup::StartStage(int stage) {
    // Must be written before the scene change, which carries no stage number of its own.
    GameScene::CurrencyStage = stage;
    changeToGame();
}
