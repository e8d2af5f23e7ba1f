/*
 * Builds the terms agreement scene in code and runs it until the player confirms or quits.
 * buildAgreeScene lays out the card and gives the AgreePopup component weak references to the
 * images and panels it changes later. The check rows change two flags, from which the check marks
 * and the confirm button's colour follow. Confirming needs both flags: it stores the agreement,
 * switches on a full-screen image that takes the touches, and starts a routine that waits for the
 * consent step before loading the next scene. That image's enabled state is also the record that a
 * confirmation is under way.
 */
#include "ui/AgreePopup.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/Adapter.h"
#include "app/AnalyticsUtility.h"
#include "app/SceneBackdrop.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "platform/DeviceTools.h"
#include "platform/PlayerPrefs.h"
#include "platform/Settings.h"
#include "platform/WebPage.h"
#include "ui/InputManager.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/UIManager.h"

using engine::Color;
using engine::Image;
using engine::RectTransform;

namespace {
// Set by OnEnable and held weakly, so it does not keep a popup alive; Current() also checks that
// the popup is still active.
engine::Weak<AgreePopup> g_current;

const Color kPanel = Color::FromRGBA8(32, 40, 72);
const Color kBox = Color::FromRGBA8(60, 70, 110);
const Color kCheck = Color::FromRGBA8(255, 204, 77);
const Color kText = Color::FromRGBA8(240, 244, 255);
const Color kMuted = Color::FromRGBA8(176, 188, 220);
const Color kLink = Color::FromRGBA8(110, 180, 255);

/// A white picture whose alpha covers `inside` (u, v in 0..1, v up), 4 x 4 samples per pixel.
std::shared_ptr<engine::Sprite> shape(int size, const std::function<bool(float, float)>& inside) {
    // Takes 16 samples per pixel, s % 4 giving the column and s / 4 the row, each at the middle of
    // its sub-cell. Rows are stored top down, hence the 1 - ... for v. The share of hits becomes
    // the alpha: 8 of 16 gives 8 * 255 / 16 = 127, which smooths the edges.
    auto tex = std::make_shared<engine::Texture>(size, size);
    auto& px = tex->pixels();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int s = 0; s < 16; ++s) {
                float u = (static_cast<float>(x) + (static_cast<float>(s % 4) + 0.5f) / 4.f) /
                          static_cast<float>(size);
                float v = 1.f - (static_cast<float>(y) + (static_cast<float>(s / 4) + 0.5f) / 4.f) /
                                    static_cast<float>(size);
                hits += inside(u, v) ? 1 : 0;
            }
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            // White throughout, so the Image's own colour decides how the shape looks.
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<uint8_t>(hits * 255 / 16);
        }
    tex->MarkDirty();
    return engine::Sprite::FromTexture(tex);
}

/// Distance from (u, v) to the segment a-b.
float toSegment(float u, float v, float ax, float ay, float bx, float by) {
    // Projects the point onto the line and clamps t to 0..1, so beyond an end the distance is to
    // that end point and strokes get round caps. The two ends must differ, because the squared
    // length is the divisor.
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    float px = ax + t * dx - u, py = ay + t * dy - v;
    return std::sqrt(px * px + py * py);
}

struct Art {
    std::shared_ptr<engine::Sprite> round, check, arrowFold, arrowUnfold;
    Art() {
        round =
            engine::Sprite::FromTexture(engine::ProceduralTexture::RoundedRect(64, 64, 18.f, Color::white()));
        // The border of 22 is wider than the corner radius of 18, so the corners lie wholly inside
        // the parts that keep their size when the picture is stretched.
        round->border = {22.f, 22.f, 22.f, 22.f};
        // Two strokes that meet at (0.42, 0.28). The limit of 0.08 is half the stroke's thickness,
        // about 5 of the 64 pixels to either side.
        check = shape(64, [](float u, float v) {
            return toSegment(u, v, 0.2f, 0.52f, 0.42f, 0.28f) < 0.08f ||
                   toSegment(u, v, 0.42f, 0.28f, 0.8f, 0.74f) < 0.08f;
        });
        // Folded: the arrow points down (there is more to open); unfolded: up.
        arrowFold = shape(
            48, [](float u, float v) { return v < 0.7f && v > 0.3f && std::fabs(u - 0.5f) < (v - 0.3f); });
        arrowFold->name = AgreePopup::SPRITE_ARROW_FOLD;
        // The fold arrow turned over: at v = 0.3 it reaches 0.4 to each side of the middle, and it
        // narrows to a point at v = 0.7.
        arrowUnfold = shape(
            48, [](float u, float v) { return v > 0.3f && v < 0.7f && std::fabs(u - 0.5f) < (0.7f - v); });
        arrowUnfold->name = AgreePopup::SPRITE_ARROW_UNFOLD;
    }
};
// The pictures are drawn on the first call and shared by every image that uses them afterwards.
const Art& art() {
    static const Art a;
    return a;
}

// Images that only decorate a button pass false for catches, so that the touch goes to the
// button's own image.
Image* fill(RectTransform* rt, Color c, bool rounded, bool catches) {
    return engine::UIKit::AddImage(rt, rounded ? art().round : nullptr, c, rounded, catches);
}

// The label is created empty first because GetText also receives it, to give it the language's
// font. Without a language service it stays blank.
engine::Text* words(RectTransform* rt, int id, int size, Color c, engine::TextAnchor align, bool bold) {
    engine::Text* t = engine::UIKit::AddLabel(rt, "", size, c, align, bold);
    Localization* loc = Localization::Instance();
    t->text = loc ? loc->GetText(id, t) : std::string();
    return t;
}

// The click handler holds the popup as a plain pointer, so the button must sit under the popup's
// own object and go away with it, as the ones built here do.
engine::Button* clickable(Image* img, AgreePopup* popup, void (AgreePopup::*action)()) {
    auto* b = img->gameObject()->AddComponent<engine::Button>();
    b->SetTargetGraphic(img);
    b->onClick.Add([popup, action] { (popup->*action)(); });
    return b;
}

/// A check box at (x, y) with its check image (hidden); the row's label beside it.
Image* checkRow(engine::Transform* parent, const char* button, float y, int textId, AgreePopup* popup,
                void (AgreePopup::*action)(), float width) {
    RectTransform* row = engine::UIKit::Box(button, parent, 40.f, y, width, 72.f);
    // Invisible but touchable over the row's full width, so pressing the label toggles the box as
    // well as pressing the square.
    Image* back = fill(row, Color::clear(), false, true);
    clickable(back, popup, action);
    Image* square = fill(engine::UIKit::Box("Box", row, 0.f, 8.f, 56.f, 56.f), kBox, true, false);
    auto* mark = square->gameObject()->transform();
    RectTransform* checkRt = engine::UIKit::Box("Check", mark, 4.f, 4.f, 48.f, 48.f);
    Image* check = fill(checkRt, kCheck, false, false);
    check->sprite = art().check;
    // Only the image component is switched off; setShown() and shown() work on that same state.
    check->SetEnabled(false);
    words(engine::UIKit::Box("Label", row, 76.f, 0.f, width - 76.f, 72.f), textId, 28, kText,
          engine::TextAnchor::MiddleLeft, false);
    return check;
}

/// A detail panel: the summary text of one agreement, folded at first.
engine::GameObject* detail(engine::Transform* parent, const char* name, float y, int textId) {
    RectTransform* rt = engine::UIKit::Box(name, parent, 40.f, y, 560.f, 120.f);
    fill(rt, Color::FromRGBA8(22, 28, 52), true, false);
    words(engine::UIKit::Box("Text", rt, 16.f, 8.f, 528.f, 104.f), textId, 22, kMuted,
          engine::TextAnchor::UpperLeft, false);
    // Switching the object off hides the background and the text together; OnFoldButtonClick
    // switches it on.
    rt->gameObject()->SetActive(false);
    return rt->gameObject();
}

void buildAgreeScene() {
    engine::GameObject* canvasObject = SceneBackdrop::Build();
    // The scene can also be opened after others have run, in which case the service already exists
    // and must not be created twice.
    if (!Localization::Instance()) {
        engine::GameObject* go = engine::GameObject::Create(Localization::kObjectName);
        go->AddComponent<Localization>();
        engine::Object::DontDestroyOnLoad(go);
    }
    if (Localization* loc = Localization::Instance(); !loc->isInitialized()) loc->Initialize();

    RectTransform* root = RectTransform::Create("AgreePopup", canvasObject->transform(), false);
    // Anchors in opposite corners with no extra size make the root cover the whole canvas.
    root->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    root->SetSizeDelta({0.f, 0.f});
    auto* popup = root->gameObject()->AddComponent<AgreePopup>();

    // The card: 640 wide, centred.
    RectTransform* card = RectTransform::Create("Card", root);
    card->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    card->SetPivot({0.5f, 0.5f});
    card->SetSizeDelta({640.f, 1060.f});
    fill(card, kPanel, true, true);
    words(engine::UIKit::Box("Title", card, 40.f, 36.f, 560.f, 90.f),
          static_cast<int>(StartupText::AGREE_TITLE), 36, kText, engine::TextAnchor::MiddleCenter, true);

    popup->m_allAgreeImage =
        checkRow(card, AgreePopup::kAllAgreeButton, 150.f, static_cast<int>(UIText::AGREE_ALL), popup,
                 &AgreePopup::OnAllAgreeButtonClick, 560.f);
    fill(engine::UIKit::Box("Rule", card, 40.f, 236.f, 560.f, 2.f), kBox, false, false);

    // This row is 440 wide, not 560, to leave room for the view button: it ends at 480, and the
    // button runs from 490 to 600, in line with the wider rows.
    popup->m_gameAgreeImage =
        checkRow(card, AgreePopup::kGameAgreeButton, 256.f, static_cast<int>(StartupText::AGREE_GAME_TERMS),
                 popup, &AgreePopup::OnGameAgreeButtonClick, 440.f);
    Image* gameView = fill(engine::UIKit::Box(AgreePopup::kGameDetailButton, card, 490.f, 262.f, 110.f, 60.f),
                           kBox, true, true);
    clickable(gameView, popup, &AgreePopup::OnGameDetailButtonClick);
    words(engine::UIKit::Box("Label", gameView->transform(), 0.f, 0.f, 110.f, 60.f),
          static_cast<int>(StartupText::AGREE_VIEW), 24, kLink, engine::TextAnchor::MiddleCenter, true);
    // The space is reserved even while folded: the panel runs from 340 to 460 and the next row
    // starts at 476, so unfolding moves nothing.
    popup->m_gameObject =
        detail(card, "GameDetail", 340.f, static_cast<int>(StartupText::AGREE_GAME_SUMMARY));

    popup->m_personalAgreeImage =
        checkRow(card, AgreePopup::kPersonalAgreeButton, 476.f, static_cast<int>(StartupText::AGREE_PERSONAL),
                 popup, &AgreePopup::OnPersonalAgreeButtonClick, 440.f);
    Image* personalView =
        fill(engine::UIKit::Box(AgreePopup::kPersonalDetailButton, card, 490.f, 482.f, 110.f, 60.f), kBox,
             true, true);
    clickable(personalView, popup, &AgreePopup::OnPersonalDetailButtonClick);
    words(engine::UIKit::Box("Label", personalView->transform(), 0.f, 0.f, 110.f, 60.f),
          static_cast<int>(StartupText::AGREE_VIEW), 24, kLink, engine::TextAnchor::MiddleCenter, true);
    popup->m_personalObject =
        detail(card, "PersonalDetail", 560.f, static_cast<int>(StartupText::AGREE_PERSONAL_SUMMARY));

    Image* fold =
        fill(engine::UIKit::Box(AgreePopup::kFoldButton, card, 290.f, 690.f, 60.f, 60.f), kBox, true, true);
    clickable(fold, popup, &AgreePopup::OnFoldButtonClick);
    Image* arrow =
        fill(engine::UIKit::Box("Arrow", fold->transform(), 12.f, 12.f, 36.f, 36.f), kText, false, false);
    // Matches the panels, which detail() leaves folded.
    arrow->sprite = art().arrowFold;
    popup->m_arrowImage = arrow;

    // A second box for both agreements at once, below the details; refresh() and setAll() keep it
    // equal to the one at the top.
    popup->m_termsImage =
        checkRow(card, AgreePopup::kTermsButton, 770.f, static_cast<int>(StartupText::AGREE_BOTH), popup,
                 &AgreePopup::OnPersonalGameAgreeButtonClick, 560.f);

    Image* exit =
        fill(engine::UIKit::Box(AgreePopup::kExitButton, card, 40.f, 900.f, 220.f, 110.f), kBox, true, true);
    clickable(exit, popup, &AgreePopup::OnExitButtonClick);
    words(engine::UIKit::Box("Label", exit->transform(), 10.f, 10.f, 200.f, 90.f),
          static_cast<int>(UIText::QUIT), 34, kText, engine::TextAnchor::MiddleCenter, true);
    // Starts in the locked colour but stays clickable; OnConfirmButtonClick itself refuses until
    // both agreements are given.
    Image* confirm = fill(engine::UIKit::Box(AgreePopup::kConfirmButton, card, 280.f, 900.f, 320.f, 110.f),
                          AgreePopup::COLOR_BUTTON_LOCK, true, true);
    clickable(confirm, popup, &AgreePopup::OnConfirmButtonClick);
    words(engine::UIKit::Box("Label", confirm->transform(), 10.f, 10.f, 300.f, 90.f),
          static_cast<int>(UIText::AGREE), 36, kText, engine::TextAnchor::MiddleCenter, true);
    popup->m_confirmImage = confirm;

    // Over everything: once on, it swallows every touch.
    RectTransform* block = RectTransform::Create("BlockImage", root);
    block->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    block->SetSizeDelta({0.f, 0.f});
    Image* blockImage = fill(block, Color::FromRGBA8(0, 0, 0, 96), false, true);
    // Off until a confirmation starts; while it is on, shown(m_blockImage) tells the other methods
    // so.
    blockImage->SetEnabled(false);
    popup->m_blockImage = blockImage;

    // Comes after the references above are filled in: OnEnable calls refresh(), which passes over
    // any image that is not set.
    root->gameObject()->SetActive(true);
    InputManager::Instance();
}

void setShown(const engine::Weak<Image>& image, bool on) {
    if (Image* i = image.get()) i->SetEnabled(on);
}
// An image that is gone counts as not shown.
bool shown(const engine::Weak<Image>& image) {
    Image* i = image.get();
    return i && i->enabled();
}
}  // namespace

void AgreePopup::RegisterScene() {
    engine::SceneManager::Register(kSceneName, buildAgreeScene);
}

// Null also when the popup still exists but is switched off, so callers get only one that is on
// screen.
AgreePopup* AgreePopup::Current() {
    AgreePopup* p = g_current.get();
    return p && p->isActiveAndEnabled() ? p : nullptr;
}

void AgreePopup::Start() {
    // The back key reaches the agreement through the screen manager (after the scene load,
    // which clears the manager's bookkeeping).
    if (UIManager* ui = UIManager::Instance()) ui->RegistScreen("AgreePopup", this);
}

// There is no separate flag: the block image is switched on by OnConfirmButtonClick and by nothing
// else.
bool AgreePopup::isConfirmed() const {
    return shown(m_blockImage);
}

void AgreePopup::OnEnable() {
    g_current = this;
    m_isClick = false;
    refresh();
}

void AgreePopup::OnDisable() {
    // Leaving the screen stops a confirmation under way.
    StopAllCoroutines();
    // The stopped routine will not get past its wait, so the flag is cleared here for it.
    m_waitingConsent = false;
}

// Redraws everything from the two flags. With only the game terms ticked, that one mark shows,
// both combined boxes stay empty and the button keeps the locked colour; ticking the second lights
// them all.
void AgreePopup::refresh() {
    setShown(m_gameAgreeImage, m_gameAgree);
    setShown(m_personalAgreeImage, m_personalAgree);
    setShown(m_allAgreeImage, bothAgreed());
    setShown(m_termsImage, bothAgreed());
    if (Image* c = m_confirmImage.get()) c->color = bothAgreed() ? COLOR_BUTTON : COLOR_BUTTON_LOCK;
}

void AgreePopup::OnGameAgreeButtonClick() {
    m_gameAgree = !m_gameAgree;
    refresh();
}

void AgreePopup::OnPersonalAgreeButtonClick() {
    m_personalAgree = !m_personalAgree;
    refresh();
}

// Sets both flags alike and draws the result directly; the outcome equals refresh(), since
// bothAgreed() then has the value of on.
void AgreePopup::setAll(bool on) {
    m_gameAgree = m_personalAgree = on;
    setShown(m_allAgreeImage, on);
    setShown(m_termsImage, on);
    setShown(m_gameAgreeImage, on);
    setShown(m_personalAgreeImage, on);
    if (Image* c = m_confirmImage.get()) c->color = on ? COLOR_BUTTON : COLOR_BUTTON_LOCK;
}

// The box's own mark decides the direction. With one agreement ticked the mark is off, so the
// press ticks both; the next press clears both.
void AgreePopup::OnAllAgreeButtonClick() {
    setAll(!shown(m_allAgreeImage));
}

void AgreePopup::OnPersonalGameAgreeButtonClick() {
    setAll(!shown(m_termsImage));
}

// Closes the panels only when both are open. If just one is open, or one is missing, the press
// opens what there is, so the two end up in the same state and the arrow fits both.
void AgreePopup::OnFoldButtonClick() {
    engine::GameObject* game = m_gameObject.get();
    engine::GameObject* personal = m_personalObject.get();
    bool bothOpen = game && personal && game->activeSelf() && personal->activeSelf();
    if (game) game->SetActive(!bothOpen);
    if (personal) personal->SetActive(!bothOpen);
    if (Image* arrow = m_arrowImage.get()) arrow->sprite = bothOpen ? art().arrowFold : art().arrowUnfold;
}

// Opens the full text as a web page; the summary panel on the card is moved only by the fold
// button.
void AgreePopup::OnGameDetailButtonClick() {
    // On every platform of this build the page opens through the application's browser call.
    WebPage::Open(Settings::GetString("termsUrl"));
}

void AgreePopup::OnPersonalDetailButtonClick() {
    WebPage::Open(Settings::GetString("privacyUrl"));
}

void AgreePopup::quit() {
    if (engine::Application* app = engine::Application::Current()) app->Quit(0);
}

void AgreePopup::OnExitButtonClick() {
    quit();
}

// Quits like the exit button, except during a confirmation, when the key does nothing and the
// routine carries on.
bool AgreePopup::backkey() {
    if (!shown(m_blockImage)) quit();
    return true;
}

void AgreePopup::OnConfirmButtonClick() {
    // Each test refuses a press for its own reason: an agreement is missing, a confirmation is
    // under way, or this showing of the popup has already taken a press.
    if (!bothAgreed() || shown(m_blockImage) || m_isClick) return;
    m_isClick = true;
    AnalyticsUtility::SendEvent("Check_Terms");
    // Written and saved before the consent step, so the agreement is kept even if the application
    // closes during the wait.
    PlayerPrefs::SetInt("QRV_AGREE_INFO", 1);
    PlayerPrefs::Save();
    // Switched on before the routine starts, so no touch can change the boxes between the press
    // and the scene change.
    setShown(m_blockImage, true);
    StartCoroutine(confirmRoutine());
}

engine::Routine AgreePopup::confirmRoutine() {
    co_await engine::NextFrame{};
    // Set before UMPInit is called, because the callback may come during the call; set afterwards,
    // it would overwrite the answer and the wait below would not end.
    m_waitingConsent = true;
    // The callback may come after the popup is gone, so it holds a weak reference and then does
    // nothing.
    engine::Weak<AgreePopup> self = this;
    if (Adapter* adapter = Adapter::Instance())
        adapter->UMPInit([self] {
            if (AgreePopup* p = self.get()) p->m_waitingConsent = false;
        });
    else
        m_waitingConsent = false;
    // There is no time limit: the scene stays blocked until the callback clears the flag. Without
    // an adapter the flag is already clear and the wait passes.
    co_await engine::WaitUntil([this] { return !m_waitingConsent; });
    co_await engine::WaitForSeconds(kLeaveSeconds);
    engine::SceneManager::LoadScene(kNextScene);
}
