/*
 * Builds the stage screen's widget tree and keeps a few of its widgets in step with the game.
 * Build makes the root with its canvas and scaler, then has the two bar builders fill the widget
 * handles inherited from InGameScene, so the base class can work on them without knowing how they
 * were made. Button presses travel the other way, through weak handles into the base class's
 * handlers, where the rules are. Start hands the pause overlay to GameScene, and Update polls
 * GameScene for the turn and the status. Both bars are cached layers, so the polling code writes
 * to a widget only when its value has changed.
 */
#include "stage/screen/InGameSceneView.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/AdvertService.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/field/Map.h"
#include "stage/items/ItemButton.h"
#include "stage/screen/PausePopup.h"
#include "stage/screen/StageTexts.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/UISkin.h"
#include "ui/UITextScale.h"

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::TextAnchor;
using UISkin::Box;

namespace {
const UISkin::Palette& kLook = UISkin::kColors;

// The canvas size the layout below is written for. Box positions count from the parent's top-left
// corner, with y growing downward.
constexpr float kWidth = 720.f;
constexpr float kHeight = 1280.f;
/// Where the playfield's top and bottom edges fall on the canvas (units from its top; the view
/// is 100 canvas units per world unit).
constexpr float kViewTop = StageScene::kViewCentre.y + StageScene::kOrthographicSize;
// World y grows upward and canvas y downward, so the point's y is subtracted from the view's top:
// an edge 2.5 world units below that top lands at canvas y 250.
constexpr float kFieldTop = (kViewTop - Map::MaxPoint.y) * 100.f;
constexpr float kFieldBottom = (kViewTop - Map::MinPoint.y) * 100.f;
constexpr float kBarX = 24.f, kBarY = 100.f, kBarW = 420.f, kBarH = 22.f;
/// The bottom-bar panels' box: all four share it; the one in view sits at its origin.
constexpr float kPanelY = kFieldBottom + 4.f;
// What is left of the canvas under the panels' top edge, so the panels end exactly at the canvas's
// foot whatever the field's size.
constexpr float kPanelH = kHeight - kPanelY;
/// The bottom bar's switch buttons (aim guide, joystick, cancel) on its right: room for an icon
/// and a word.
constexpr float kSideX = 536.f, kSideW = 170.f, kSideH = 70.f;
/// Inside a switch button: the icon's left margin and the gaps around its word.
constexpr float kSideIconX = 10.f, kSideGap = 4.f, kSideRight = 8.f;
/// Item icons by type (Ball, Clean, Rocket, Undo).
constexpr const char* kItemIcons[4] = {"Icon_AddBall", "Icon_Laser", "Icon_Missile", "Icon_Rewind"};

UISkin::Look icon(const char* name) {
    return UISkin::Icon(name);
}

/// A square icon button of the skin.
engine::Button* iconButton(const char* name, engine::Transform* parent, float x, float y, float size,
                           UISkin::ButtonColor color, const char* iconName) {
    RectTransform* rt = Box(name, parent, x, y, size, size);
    engine::Button* b = UISkin::AddButton(UISkin::AddImage(rt, UISkin::Button(color), true, true));
    // A fifth of the size stays free at either side: a 66-unit button has an inset of 13.2 and an
    // icon 39.6 wide. The icon is also raised by 2 units from the centre.
    float inset = size * 0.2f;
    UISkin::AddImage(Box("Icon", rt, inset, inset - 2.f, size - 2.f * inset, size - 2.f * inset),
                     icon(iconName), false);
    return b;
}

/// A button with an icon and a label.
engine::Button* wideButton(const char* name, engine::Transform* parent, float x, float y, float w, float h,
                           UISkin::ButtonColor color, const char* iconName, int textId,
                           engine::Text** label = nullptr) {
    UISkin::LabelButton b = UISkin::MakeButton(name, parent, x, y, w, h, color, "", icon(iconName));
    // The 170-wide switch buttons take this branch. Fast-forward (210) and recall (270) are wider
    // and keep the layout MakeButton gave them.
    if (b.icon && w <= kSideW) {
        // Compact: the icon near the left edge, the word in all the rest.
        RectTransform* art = b.icon->rectTransform();
        RectTransform* word = b.label->rectTransform();
        // The sums below read sizeDelta as a width and the anchored x as a left edge. That holds
        // while MakeButton anchors the icon and the word to the button's left side without
        // stretching them.
        const float iconW = art->sizeDelta().x;
        art->SetAnchoredPosition({kSideIconX, art->anchoredPosition().y});
        // With a 40-unit icon the word starts at 10 + 40 + 4 = 54 and, in a 170-wide button, gets
        // 170 - 54 - 8 = 108 units.
        const float left = kSideIconX + iconW + kSideGap;
        word->SetAnchoredPosition({left, word->anchoredPosition().y});
        word->SetSizeDelta({w - left - kSideRight, word->sizeDelta().y});
    }
    UITextScale::Track(b.label, 26);
    // An id of 0 or less leaves the label empty for someone else to fill: the fast-forward button
    // passes -1 and takes its label out through the last parameter.
    if (textId > 0) UISkin::SetText(b.label, textId);
    if (label) *label = b.label;
    return b.button;
}

// Connects a button to a call on the view. The listener holds the view weakly, so a click that
// arrives after the view is gone finds null and does nothing. The button itself is dereferenced at
// once and must already exist.
template <class F>
void onClick(engine::Button* b, engine::Weak<InGameSceneView> self, F f) {
    b->onClick.Add([self, f] {
        if (InGameSceneView* v = self.get()) f(*v);
    });
}
}  // namespace

// ---- building ------------------------------------------------------------------------------------------

void InGameSceneView::buildTopBar() {
    // The bar and everything on it are one cached layer: drawn again only when something on it
    // changes (the score, a star, a button's colour), else copied.
    RectTransform* chrome = Box("TopChrome", transform(), 0.f, 0.f, kWidth, kFieldTop);
    chrome->gameObject()->AddComponent<engine::CachedLayer>();
    // This layer starts at the canvas's top-left corner, so positions in it equal canvas
    // positions. The bottom bar's layer starts at kFieldBottom, and its builder has to subtract
    // that.
    engine::Transform* root = chrome;
    engine::Weak<InGameSceneView> self = this;
    // The bar stops 2 units short of the field, and the edge line below fills that strip.
    UISkin::AddImage(Box("TopBar", root, 0.f, 0.f, kWidth, kFieldTop - 2.f), {nullptr, kLook.bar}, false);
    UISkin::AddImage(Box("TopEdge", root, 0.f, kFieldTop - 2.f, kWidth, 2.f), {nullptr, kLook.edge}, false);

    stageText = UISkin::AddLabel(Box("StageText", root, 22.f, 16.f, 180.f, 60.f), "", 30, kLook.muted,
                                 TextAnchor::MiddleLeft);
    RectTransform* score = Box("ScoreObject", root, 200.f, 10.f, 340.f, 72.f);
    scoreObject = score->gameObject();
    scoreText = UISkin::AddLabel(Box("ScoreText", score, 0.f, 0.f, 340.f, 72.f), "", 44, kLook.text,
                                 TextAnchor::MiddleCenter);
    // A 1x1 box in the middle of the 340x72 score box, so the burst starts from the centre of the
    // number.
    RectTransform* burst = Box("ScoreParticle", score, 170.f, 36.f, 1.f, 1.f);
    scoreParticle = UISkin::AddBurst(burst, "Burst", kLook.gold, 16);

    optionButton =
        iconButton("OptionButton", root, 560.f, 14.f, 66.f, UISkin::ButtonColor::Gray, "Icon_Settings");
    pauseButton =
        iconButton(kPauseButtonName, root, 638.f, 14.f, 66.f, UISkin::ButtonColor::Gray, "Icon_Pause");
    onClick(optionButton.get(), self, [](InGameSceneView& v) { v.optionBtnCallback(); });
    onClick(pauseButton.get(), self, [](InGameSceneView& v) { v.Pause(); });

    // The progress bar with its stars at a third, two thirds and the end.
    UISkin::AddImage(Box("ProgressTrack", root, kBarX, kBarY, kBarW, kBarH), UISkin::GaugeBack(), true);
    Image* fill =
        UISkin::AddImage(Box("ProgressFill", root, kBarX, kBarY, kBarW, kBarH), UISkin::GaugeFill(), false);
    // A filled image shows the fillAmount share of its picture, which lets refresh move the bar by
    // writing m_progress without resizing anything.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    // The picture has to span the whole track. If it kept its own aspect it could end up narrower,
    // and the fill would no longer meet the stars at their fractions.
    fill->preserveAspect = false;
    fill->fillAmount = 0.f;
    progressImage = fill;
    for (size_t i = 0; i < 3; ++i) {
        float size = i == 2 ? 48.f : 40.f;
        // The first two stars are centred on their fractions, at x 162.6 and 301.2. The last one
        // is pulled back by half its size, to 420, so its right edge ends with the bar at 444
        // instead of sticking out past it.
        float cx = kBarX + kBarW * kStarAt[i] - (i == 2 ? size * 0.5f : 0.f);
        float cy = kBarY + kBarH * 0.5f;
        RectTransform* slot = Box("Star", root, cx - size * 0.5f, cy - size * 0.5f, size, size);
        UISkin::AddImage(slot, UISkin::StarOff(), false);
        Image* lit = UISkin::AddImage(Box("On", slot, 0.f, 0.f, size, size), UISkin::StarOn(), false);
        // The lit picture covers the unlit one and starts hidden. Lighting a star is then a matter
        // of switching this object on; the unlit picture can stay where it is.
        lit->gameObject()->SetActive(false);
        starImages[i] = lit;
        RectTransform* fx = Box("StarParticle", slot, size * 0.5f, size * 0.5f, 1.f, 1.f, false);
        starParticle[i] = UISkin::AddBurst(fx, "Burst", kLook.gold, 14);
    }

    bonusButton = iconButton("BonusButton", root, 470.f, 80.f, 62.f, UISkin::ButtonColor::Green, "Icon_Gift");
    rankingButton =
        iconButton("RankingButton", root, 550.f, 80.f, 62.f, UISkin::ButtonColor::Blue, "Icon_Ranking");
    storeButton = iconButton("StoreButton", root, 630.f, 80.f, 62.f, UISkin::ButtonColor::Blue, "Icon_Store");
    onClick(bonusButton.get(), self, [](InGameSceneView& v) { v.rewardBtnCallback(); });
    onClick(rankingButton.get(), self, [](InGameSceneView& v) { v.leaderboardBtnCallback(); });
    onClick(storeButton.get(), self, [](InGameSceneView& v) { v.SelectBall(); });

    remainLineText = UISkin::AddLabel(Box("RemainLineText", root, 22.f, 134.f, 205.f, 36.f), "", 24,
                                      kLook.muted, TextAnchor::MiddleLeft);
    engine::Text* turnScore = UISkin::AddLabel(Box("TurnScoreText", root, 190.f, 128.f, 180.f, 44.f), "", 34,
                                               kLook.gold, TextAnchor::MiddleCenter);
    // Hidden at first, because this label is shown just for the moment in which a turn's score is
    // presented.
    turnScore->gameObject()->SetActive(false);
    turnScoreText = turnScore;
    // The base class has no handle for this label. Update writes it when the turn changes, and
    // until then it is empty.
    m_turn = UISkin::AddLabel(Box("TurnText", root, 330.f, 134.f, 120.f, 36.f), "", 24, kLook.muted,
                              TextAnchor::MiddleRight);
}

void InGameSceneView::buildBottomBar() {
    // One cached layer, like the top bar; its children are placed from its top-left.
    RectTransform* chrome =
        Box("BottomChrome", transform(), 0.f, kFieldBottom, kWidth, kHeight - kFieldBottom);
    chrome->gameObject()->AddComponent<engine::CachedLayer>();
    engine::Transform* root = chrome;
    engine::Weak<InGameSceneView> self = this;
    UISkin::AddImage(Box("BottomBar", root, 0.f, 2.f, kWidth, kHeight - kFieldBottom - 2.f),
                     {nullptr, kLook.bar}, false);
    UISkin::AddImage(Box("BottomEdge", root, 0.f, 0.f, kWidth, 2.f), {nullptr, kLook.edge}, false);
    // The layer already sits at kFieldBottom, so the panels' offset inside it is just the
    // difference, 4 units.
    RectTransform* bar = Box("DownSet", root, 0.f, kPanelY - kFieldBottom, kWidth, kPanelH);
    for (size_t i = 0; i < 4; ++i)
        downSet[i] = Box("Panel" + std::to_string(i), bar, 0.f, 0.f, kWidth, kPanelH);
    // Panels are moved, not switched off: showPanel puts one at the first position and the others
    // at the second, which lies far below a canvas 1280 units high.
    panelInView = {0.f, 0.f};
    panelOutOfView = {0.f, -11350.f};

    // Makes one on/off pair for the aim guide. Both buttons occupy the same box, so one of them
    // has to be hidden at any time. The slot is the pair's index in both arrays: 0 for waiting, 1
    // for dragging, 2 for the joystick.
    auto guideButtons = [&](engine::Transform* panel, size_t slot, float x, float y) {
        onGuideLineButtons[slot] =
            wideButton("OnGuideLine", panel, x, y, kSideW, kSideH, UISkin::ButtonColor::Gray, "Icon_Guide",
                       static_cast<int>(UIText::AIM_GUIDE));
        offGuideLineButtons[slot] =
            wideButton("OffGuideLine", panel, x, y, kSideW, kSideH, UISkin::ButtonColor::Green, "Icon_Guide",
                       static_cast<int>(UIText::AIM_GUIDE));
        onClick(onGuideLineButtons[slot].get(), self, [](InGameSceneView& v) { v.OnGuideLine(true); });
        onClick(offGuideLineButtons[slot].get(), self, [](InGameSceneView& v) { v.OffGuideLine(true); });
    };

    // 0: waiting for the player: the four items, the aim guide and the joystick switch.
    engine::Transform* idle = downSet[0].get();
    // The index doubles as the Item::Type, so the icon table, the slots and the enum must keep the
    // same order. The slots start at x 16, 144, 272 and 400; the last ends at 520, clear of the
    // side buttons at 536.
    for (size_t t = 0; t < 4; ++t) {
        RectTransform* slot = Box("ItemSlot" + std::to_string(t), idle, 16.f + static_cast<float>(t) * 128.f,
                                  14.f, 120.f, 120.f, false);
        itemSlots[t] = slot;
        engine::Button* b =
            UISkin::AddButton(UISkin::AddImage(slot, UISkin::Button(UISkin::ButtonColor::Gray), true, true));
        Image* art = UISkin::AddImage(Box("Icon", slot, 22.f, 8.f, 76.f, 76.f), icon(kItemIcons[t]), false);
        // The count bar along the slot's foot; with none left it shows the price beside a ruby.
        RectTransform* barRt = Box("CountBar", slot, 10.f, 82.f, 100.f, 30.f);
        Image* bar = UISkin::AddImage(barRt, {UISkin::Panel().sprite, Color::white()}, true);
        Image* ruby = UISkin::AddImage(Box("Ruby", barRt, 4.f, 2.f, 26.f, 26.f),
                                       UISkin::Icon("Icon_Jewel", {nullptr, kLook.ruby}), false);
        engine::Text* count = UISkin::AddLabel(Box("Count", barRt, 26.f, 0.f, 70.f, 30.f), "", 22, kLook.text,
                                               TextAnchor::MiddleCenter);
        // The count label is held twice: ItemButton gets it as its text, and this handle lets
        // itemLabel read what is shown.
        m_itemCounts[t] = count;
        auto* item = slot->gameObject()->AddComponent<ItemButton>();
        item->type = static_cast<Item::Type>(t);
        item->button = b;
        item->text = count;
        item->icon = art;
        item->rubyImage = ruby;
        item->textBarImage = bar;
        item->textBarColors = {kLook.well, Color::FromRGBA8(120, 30, 50)};
        item->iconSprites = {art->sprite};
        itemButtons[t] = item;
        // The slot is switched on after the ItemButton has its type and widgets, so nothing it
        // does on being enabled can meet an empty handle.
        slot->gameObject()->SetActive(true);
    }
    guideButtons(idle, 0, kSideX, 16.f);
    onJoystickButton = wideButton("OnJoystick", idle, kSideX, 94.f, kSideW, kSideH, UISkin::ButtonColor::Gray,
                                  "Icon_Joystick", static_cast<int>(UIText::JOYSTICK));
    onClick(onJoystickButton.get(), self, [](InGameSceneView& v) { v.OnJoyStick(); });
    engine::Text* hint = UISkin::AddLabel(Box("Hint", idle, 0.f, 180.f, kWidth, 40.f), "", 22, kLook.muted,
                                          TextAnchor::MiddleCenter, false);
    hint->text = StageTexts::AimHint(hint);
    m_hint = hint;

    // 1: the volley: fast-forward and recall.
    engine::Transform* volley = downSet[1].get();
    engine::Text* ffLabel = nullptr;
    fastForwardButton = wideButton("FastForwardButton", volley, 30.f, 40.f, 210.f, 100.f,
                                   UISkin::ButtonColor::Blue, "Icon_Speed", -1, &ffLabel);
    fastForwardText = ffLabel;
    // wideButton has already tracked this label at 26, so this call with the larger 40 has to come
    // after it.
    UITextScale::Track(ffLabel, 40);
    onClick(fastForwardButton.get(), self, [](InGameSceneView& v) { v.FastForwardBtnCallback(); });
    engine::Text* recallLabel = nullptr;
    downButton = wideButton(kDownButtonName, volley, 420.f, 40.f, 270.f, 100.f, UISkin::ButtonColor::Blue,
                            "Icon_Down", static_cast<int>(UIText::RECALL_BALLS), &recallLabel);
    onClick(downButton.get(), self, [](InGameSceneView& v) { v.DownBall(); });
    // Both banners use the same gap, between fast-forward (ending at 240) and recall (starting at
    // 420). The index is the one ActiveBonusUI takes.
    for (size_t i = 0; i < 2; ++i) {
        RectTransform* banner =
            Box(i == 0 ? "StackBonus" : "LineBonus", volley, 250.f, 40.f, 160.f, 100.f, false);
        UISkin::AddImage(banner, {UISkin::Panel().sprite, kLook.well}, true);
        engine::Text* t = UISkin::AddLabel(Box("Label", banner, 6.f, 6.f, 148.f, 88.f), "", 26, kLook.gold,
                                           TextAnchor::MiddleCenter);
        UISkin::SetText(t, static_cast<int>(i == 0 ? PopupText::STACK_BONUS : PopupText::LINE_BONUS));
        bonusBanners[i] = banner->gameObject();
    }

    // 2: aiming by drag: how to fire or cancel, and the aim guide.
    engine::Transform* aim = downSet[2].get();
    engine::Text* aimHint = UISkin::AddLabel(Box("AimHint", aim, 24.f, 40.f, 500.f, 100.f), "", 26,
                                             kLook.text, TextAnchor::MiddleLeft, false);
    UISkin::SetText(aimHint, static_cast<int>(PopupText::AIM_RELEASE_HINT));
    guideButtons(aim, 1, kSideX, 56.f);

    // 3: the joystick: the slider, cancel (aiming) or back to drag (waiting), the aim guide.
    engine::Transform* stick = downSet[3].get();
    RectTransform* track = Box("Slider", stick, 30.f, 50.f, 490.f, 70.f);
    RectTransform* rail = Box("Track", track, 0.f, 24.f, 490.f, 22.f);
    UISkin::AddImage(rail, UISkin::GaugeBack(), true, true);
    RectTransform* handleArea = RectTransform::Create("Handle Slide Area", track);
    handleArea->StretchToParent();
    RectTransform* handle = RectTransform::Create("Handle", handleArea);
    // The y of 0 is no height of its own: the handle takes its height from vertically stretched
    // anchors, which makes it as tall as the 70-unit track.
    handle->SetSizeDelta({70.f, 0.f});
    UISkin::AddImage(handle, UISkin::Icon("Slider_Handle", {nullptr, kLook.text}), false, true);
    auto* s = track->gameObject()->AddComponent<engine::Slider>();
    s->SetHandleRect(handle);
    // The middle value is set silently and before the listener is added, so building the screen
    // does not run changedSlider while later widgets are still unset.
    s->SetValueWithoutNotify(0.5f);
    slider = s;
    // The new value is dropped here, as changedSlider takes no argument; it has to read the slider
    // itself.
    s->onValueChanged.Add([self](float) {
        if (InGameSceneView* v = self.get()) v->changedSlider();
    });
    // Cancel and the way back to dragging share one box. They belong to different moments, aiming
    // and waiting, so just one of them may be visible.
    cancelButton = wideButton(kCancelButtonName, stick, kSideX, 16.f, kSideW, kSideH,
                              UISkin::ButtonColor::Red, "Icon_Close", 7008);
    offJoystickButton =
        wideButton("OffJoystick", stick, kSideX, 16.f, kSideW, kSideH, UISkin::ButtonColor::Green,
                   "Icon_Joystick", static_cast<int>(UIText::JOYSTICK));
    onClick(offJoystickButton.get(), self, [](InGameSceneView& v) { v.OffJoyStick(); });
    guideButtons(stick, 2, kSideX, 94.f);
    // The four panels were built on top of each other. This leaves the waiting panel in view and
    // needs downSet to be filled first.
    showPanel(0);
}

engine::GameObject* InGameSceneView::Build(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::CreateWith<RectTransform>(kName, parent, false);
    auto* canvas = go->AddComponent<engine::Canvas>();
    // Drawn by the main camera: the screen letterboxes with the field and sorts above it.
    if (engine::Camera* cam = engine::Camera::main()) {
        // Without a main camera this block is skipped and the canvas keeps its default render
        // mode.
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        canvas->SetPlaneDistance(5.f);
    }
    canvas->SetSortingLayerName("UI");
    // A value of 0.5 gives width and height equal weight in the scale.
    go->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    auto* view = go->AddComponent<InGameSceneView>();
    view->buildTopBar();
    view->buildBottomBar();
    // Made after both bars, so it comes later in the child order and is drawn over them.
    view->pausePanel = PausePopup::Build(view->transform());
    // Activation comes last: the base class subscribes to events when enabled, and by then the
    // widget handles are filled.
    go->SetActive(true);
    return go;
}

// The base class starts first. The refresh at the end brings the labels and the progress fill up
// to date without waiting for an event.
void InGameSceneView::Start() {
    InGameScene::Start();
    bindPausePanel();
    refresh();
}

// Lends the pause overlay to GameScene unless it already has one, so a panel set earlier is kept.
// With no GameScene nothing is bound.
void InGameSceneView::bindPausePanel() {
    GameScene* g = GameScene::Instance();
    if (g && !g->m_pausePanel) g->m_pausePanel = pausePanel.get();
}

// ---- showing
// -----------------------------------------------------------------------------------------------

std::string InGameSceneView::turnLabel() const {
    // The handle is weak, so a label not yet built or already destroyed gives an empty string.
    engine::Text* t = m_turn.get();
    return t ? t->text : std::string{};
}

std::string InGameSceneView::itemLabel(int type) const {
    // The range is checked before the cast, since -1 as a size_t would become a huge index.
    if (type < 0 || type > 3) return {};
    engine::Text* t = m_itemCounts[static_cast<size_t>(type)].get();
    return t ? t->text : std::string{};
}

void InGameSceneView::refresh() {
    InGameScene::refresh();
    // Both values run from 0 to 1, so no scaling is needed. The handle may be empty if the widget
    // is gone.
    if (Image* f = progressImage.get()) f->fillAmount = m_progress;
    int down = downButtonActive() ? 1 : 0;
    if (down != m_shownDown) m_shownDown = down;
}

void InGameSceneView::Update() {
    InGameScene::Update();
    // The key calls DownBall directly, not through the button, and is read before the GameScene
    // check, so neither that check nor the button's state below applies to it.
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) DownBall();
    GameScene* g = GameScene::Instance();
    if (!g) return;
    // Comparing with the last shown turn keeps the text from being rewritten in each frame, which
    // would make the cached top bar draw again for nothing.
    if (g->turn() != m_shownTurn) {
        m_shownTurn = g->turn();
        if (engine::Text* t = m_turn.get()) t->text = StageTexts::Turn(m_shownTurn, t);
    }
    // The advert banner takes the bottom strip where the aim hint sits: the hint gives way to it.
    if (engine::Text* hint = m_hint.get()) {
        const AdvertService* ads = AdvertService::Get();
        // No advert service means no banner, so the hint keeps its place in that case.
        const bool free = !ads || !ads->isBannerShowing();
        if (hint->gameObject()->activeSelf() != free) hint->gameObject()->SetActive(free);
    }
    if (engine::Button* b = downButton.get()) {
        // Recall can be pressed in these two statuses and in no other. The button is touched only
        // when the answer changes, again to spare the cached layer a redraw.
        bool flying = g->status() == GameStatus::LAUNCH || g->status() == GameStatus::CLEAN;
        if (b->interactable() != flying) b->SetInteractable(flying);
    }
}
