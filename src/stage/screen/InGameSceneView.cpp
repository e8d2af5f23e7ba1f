#include "stage/screen/InGameSceneView.h"

#include "stage/screen/StageTexts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/balls/BallData.h"
#include "stage/field/Map.h"
#include "ui/AudioManager.h"
#include "ui/UISkin.h"

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::Sprite;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// ---- look ----------------------------------------------------------------------------------------

struct Palette {
    // The bars are opaque flat colour: cheap to fill even for a software renderer.
    Color bar = Color::FromRGBA8(13, 17, 36);
    Color edge = Color::FromRGBA8(44, 54, 96);
    Color well = Color::FromRGBA8(32, 40, 72);
    Color text = Color::FromRGBA8(240, 244, 255);
    Color muted = Color::FromRGBA8(146, 160, 200);
    Color gold = Color::FromRGBA8(255, 204, 77);
    Color starOff = Color::FromRGBA8(62, 72, 108);
    Color fill = Color::FromRGBA8(255, 170, 51);
    Color recall = Color::FromRGBA8(66, 165, 245);
    Color recallOff = Color::FromRGBA8(84, 92, 120);
    Color button = Color::FromRGBA8(44, 54, 92);
};
const Palette kLook;

constexpr float kWidth = 720.f;
constexpr float kHeight = 1280.f;
/// Where the playfield's top and bottom edges fall on the canvas (units from its top; the view
/// is 100 canvas units per world unit).
constexpr float kViewTop = StageScene::kViewCentre.y + StageScene::kOrthographicSize;
constexpr float kFieldTop = (kViewTop - Map::MaxPoint.y) * 100.f;
constexpr float kFieldBottom = (kViewTop - Map::MinPoint.y) * 100.f;
constexpr float kBarX = 78.f, kBarY = 98.f, kBarW = 564.f, kBarH = 22.f;

/// A white picture whose alpha is the coverage of `inside` (coordinates 0..1, y up), 4 x 4
/// samples per pixel for soft edges.
std::shared_ptr<engine::Texture> shape(int w, int h, const char* name,
                                       const std::function<bool(float, float)>& inside) {
    auto tex = std::make_shared<engine::Texture>(w, h, name);
    auto& px = tex->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.f) /
                              static_cast<float>(w);
                    float v = 1.f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.f) /
                                        static_cast<float>(h);
                    hits += inside(u, v) ? 1 : 0;
                }
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<uint8_t>(hits * 255 / 16);
        }
    tex->MarkDirty();
    return tex;
}

/// A five-pointed star filling the square.
bool inStar(float u, float v) {
    const float cx = 0.5f, cy = 0.47f, outer = 0.5f, inner = 0.21f;
    float dx = u - cx, dy = v - cy;
    float r = std::sqrt(dx * dx + dy * dy);
    if (r > outer) return false;
    // Angle from straight up, folded into one of ten half-spikes.
    float a = std::atan2(dx, dy);
    const float sector = engine::Mathf::PI / 5.f;
    float f = std::fmod(std::fabs(a), 2.f * sector);
    if (f > sector) f = 2.f * sector - f;
    // The spike's edge runs from the tip (angle 0, outer) to the notch (angle sector, inner).
    Vector2 tip{0.f, outer}, notch{inner * std::sin(sector), inner * std::cos(sector)};
    Vector2 p{r * std::sin(f), r * std::cos(f)};
    Vector2 e = notch - tip, q = p - tip;
    return e.x * q.y - e.y * q.x <= 0.f;
}

bool inPause(float u, float v) {
    bool rows = v > 0.22f && v < 0.78f;
    return rows && ((u > 0.26f && u < 0.43f) || (u > 0.57f && u < 0.74f));
}

/// An arrow pointing down onto a bar: "bring the balls down".
bool inDown(float u, float v) {
    float x = std::fabs(u - 0.5f);
    bool shaft = x < 0.09f && v > 0.45f && v < 0.92f;
    bool head = v > 0.22f && v < 0.52f && x < (v - 0.22f) * 1.1f;
    bool bar = v > 0.06f && v < 0.15f && x < 0.32f;
    return shaft || head || bar;
}

std::shared_ptr<Sprite> sliced(std::shared_ptr<engine::Texture> t, float border) {
    auto s = Sprite::FromTexture(std::move(t));
    s->border = {border, border, border, border};
    return s;
}

// ---- building blocks -----------------------------------------------------------------------------

Image* image(RectTransform* rt, std::shared_ptr<Sprite> sprite, Color color, Image::Type type,
             bool catches = false) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->type = type;
    img->color = color;
    img->raycastTarget = catches;
    img->preserveAspect = type == Image::Type::Simple;
    return img;
}

engine::Button* button(Image* back) {
    auto* b = back->gameObject()->AddComponent<engine::Button>();
    b->SetTargetGraphic(back);
    b->colors.disabledColor = Color::white();  // the disabled look is a picture of its own
    b->colors.pressedColor = Color::FromRGBA8(200, 200, 200);
    return b;
}

}  // namespace

// ---- art --------------------------------------------------------------------------------------------

/// The pictures of the screen: the generated UI atlases when the build made them, plain shapes
/// drawn here otherwise, so the screen never shows holes.
struct InGameSceneView::Art {
    Look panel, button, starOn, starOff, pause, down, downOn, downOff, track, fill, resume, ball;

    Art() {
        constexpr const char* common = "SpriteAtlas/UICommon.spriteatlas";
        constexpr const char* game = "SpriteAtlas/UIGame.spriteatlas";
        auto round = sliced(engine::ProceduralTexture::RoundedRect(64, 64, 22.f, Color::white()), 26.f);
        auto pill = sliced(engine::ProceduralTexture::RoundedRect(40, 20, 10.f, Color::white()), 10.f);
        auto star = Sprite::FromTexture(shape(96, 96, "ui_star", inStar));
        panel = from(common, "Panel", round, kLook.button);
        button = panel;
        starOn = from(common, "Star_On", star, kLook.gold);
        starOff = from(common, "Star_Off", star, kLook.starOff);
        pause =
            from(common, "Icon_Pause", Sprite::FromTexture(shape(64, 64, "ui_pause", inPause)), kLook.text);
        down = from(game, "Icon_Down", Sprite::FromTexture(shape(64, 64, "ui_down", inDown)), Color::white());
        downOn = from(common, "Button_Blue", round, kLook.recall);
        downOff = from(common, "Button_Gray", round, kLook.recallOff);
        track = from(common, "Gauge_Back", pill, kLook.well);
        fill = from(common, "Gauge_Fill", pill, kLook.fill);
        resume = from(common, "Button_Green", round, kLook.fill);
        ball = {nullptr, kLook.text};
        auto& store = engine::Application::Get().assets();
        std::string address = "Sprite/Ball/" + BallData::CurrentPackage().spriteName + ".png";
        ball = {store.Has(address) ? store.Load<Sprite>(address) : nullptr, Color::white()};
        if (!ball.sprite)
            ball = {Sprite::FromTexture(engine::ProceduralTexture::Circle(64, Color::white())), kLook.text};
    }

  private:
    Look from(const char* atlas, const char* name, std::shared_ptr<Sprite> fallback, Color tint) {
        auto it = m_atlases.find(atlas);
        if (it == m_atlases.end()) {
            std::shared_ptr<engine::SpriteAtlas> loaded;
            auto& store = engine::Application::Get().assets();
            if (store.Has(atlas)) loaded = store.Load<engine::SpriteAtlas>(atlas);
            it = m_atlases.emplace(atlas, loaded).first;
        }
        if (it->second)
            if (auto s = it->second->GetSprite(name)) return {s, Color::white()};
        return {std::move(fallback), tint};
    }
    std::unordered_map<std::string, std::shared_ptr<engine::SpriteAtlas>> m_atlases;
};

void InGameSceneView::apply(Image* img, const Look& look) {
    if (!img) return;
    img->sprite = look.sprite;
    img->color = look.color;
}

// ---- building ------------------------------------------------------------------------------------------

void InGameSceneView::buildTopBar(const Art& art) {
    engine::Transform* root = transform();
    image(UISkin::Box("TopBar", root, 0.f, 0.f, kWidth, kFieldTop - 2.f), nullptr, kLook.bar,
          Image::Type::Simple);
    image(UISkin::Box("TopEdge", root, 0.f, kFieldTop - 2.f, kWidth, 2.f), nullptr, kLook.edge,
          Image::Type::Simple);

    m_stage = UISkin::AddLabel(UISkin::Box("StageText", root, 26.f, 22.f, 220.f, 56.f), "STAGE", 28,
                               kLook.muted, TextAnchor::MiddleLeft);
    m_score = UISkin::AddLabel(UISkin::Box("ScoreText", root, 160.f, 12.f, 400.f, 76.f), "0", 54, kLook.text,
                               TextAnchor::MiddleCenter);

    RectTransform* pr = UISkin::Box(kPauseButtonName, root, 638.f, 20.f, 62.f, 62.f);
    m_pause = button(image(pr, art.button.sprite, art.button.color, Image::Type::Sliced, true));
    image(UISkin::Box("Icon", pr, 13.f, 13.f, 36.f, 36.f), art.pause.sprite, art.pause.color,
          Image::Type::Simple);

    image(UISkin::Box("ProgressTrack", root, kBarX, kBarY, kBarW, kBarH), art.track.sprite, art.track.color,
          Image::Type::Sliced);
    // The fill is the same capsule, as wide as the progress.
    m_progressFill = image(UISkin::Box("ProgressFill", root, kBarX, kBarY, kBarH, kBarH), art.fill.sprite,
                           art.fill.color, Image::Type::Sliced);
    m_progressFill->SetEnabled(false);
    // The first star comes with any clear; the marks show where the other two are earned.
    const float at[3] = {0.f, kSecondStar, kThirdStar};
    const float size[3] = {38.f, 44.f, 50.f};
    for (int i = 0; i < 3; ++i) {
        float cx = kBarX + kBarW * at[i], cy = kBarY + kBarH * 0.5f;
        m_stars[static_cast<size_t>(i)] =
            image(UISkin::Box("Star", root, cx - size[i] * 0.5f, cy - size[i] * 0.5f, size[i], size[i]),
                  art.starOff.sprite, art.starOff.color, Image::Type::Simple);
    }
    m_starOn = art.starOn;
    m_starOff = art.starOff;

    m_turn = UISkin::AddLabel(UISkin::Box("TurnText", root, 26.f, 134.f, 300.f, 34.f), "TURN 1", 22,
                              kLook.muted, TextAnchor::MiddleLeft);
    m_lines = UISkin::AddLabel(UISkin::Box("RemainLineText", root, 394.f, 134.f, 300.f, 34.f), "", 22,
                               kLook.muted, TextAnchor::MiddleRight);
}

void InGameSceneView::buildBottomBar(const Art& art) {
    engine::Transform* root = transform();
    image(UISkin::Box("BottomBar", root, 0.f, kFieldBottom + 2.f, kWidth, kHeight - kFieldBottom - 2.f),
          nullptr, kLook.bar, Image::Type::Simple);
    image(UISkin::Box("BottomEdge", root, 0.f, kFieldBottom, kWidth, 2.f), nullptr, kLook.edge,
          Image::Type::Simple);

    image(UISkin::Box("BallIcon", root, 32.f, 1102.f, 44.f, 44.f), art.ball.sprite, art.ball.color,
          Image::Type::Simple);
    m_balls = UISkin::AddLabel(UISkin::Box("BallText", root, 88.f, 1094.f, 220.f, 60.f), "x 0", 36,
                               kLook.text, TextAnchor::MiddleLeft);
    Text* caption = UISkin::AddLabel(UISkin::Box("BallCaption", root, 32.f, 1150.f, 260.f, 30.f), "", 20,
                                     kLook.muted, TextAnchor::MiddleLeft);
    caption->text = StageTexts::Balls(caption);

    RectTransform* dr = UISkin::Box(kDownButtonName, root, 452.f, 1088.f, 236.f, 88.f);
    m_downBack = image(dr, art.downOff.sprite, art.downOff.color, Image::Type::Sliced, true);
    m_down = button(m_downBack.get());
    m_downGroup = dr->gameObject()->AddComponent<engine::CanvasGroup>();
    m_downOn = art.downOn;
    m_downOff = art.downOff;
    image(UISkin::Box("Icon", dr, 20.f, 18.f, 48.f, 48.f), art.down.sprite, art.down.color,
          Image::Type::Simple);
    Text* recall = UISkin::AddLabel(UISkin::Box("Label", dr, 78.f, 2.f, 140.f, 84.f), "", 28, Color::white(),
                                    TextAnchor::MiddleLeft);
    recall->text = StageTexts::Recall(recall);

    m_hint = UISkin::AddLabel(UISkin::Box("Hint", root, 0.f, 1210.f, kWidth, 34.f), "", 20, kLook.muted,
                              TextAnchor::MiddleCenter, false);
    m_hint->text = StageTexts::AimHint(m_hint.get());
}

void InGameSceneView::buildPausePanel(const Art& art) {
    RectTransform* panel = RectTransform::Create(kPausePanelName, transform(), false);
    panel->StretchToParent();
    // The whole overlay is the resume button: a tap anywhere goes back to play.
    Image* dim = image(panel, nullptr, Color(0.f, 0.f, 0.f, 0.62f), Image::Type::Simple, true);
    engine::Button* resume = button(dim);
    resume->transition = engine::Selectable::Transition::None;
    resume->onClick.Add([] {
        if (GameScene* g = GameScene::Instance()) g->resumeBtnCallback();
    });
    RectTransform* card = UISkin::Box("Card", panel, 130.f, 470.f, 460.f, 300.f);
    image(card, art.panel.sprite, art.panel.color, Image::Type::Sliced);
    {
        Text* title = UISkin::AddLabel(UISkin::Box("Title", card, 0.f, 44.f, 460.f, 80.f), "", 60, kLook.text,
                                       TextAnchor::MiddleCenter);
        title->text = StageTexts::Paused(title);
    }
    {
        Text* hint = UISkin::AddLabel(UISkin::Box("Hint", card, 20.f, 130.f, 420.f, 60.f), "", 24,
                                      kLook.muted, TextAnchor::MiddleCenter, false);
        hint->text = StageTexts::PauseHint(hint);
    }
    RectTransform* go = UISkin::Box("Resume", card, 120.f, 200.f, 220.f, 76.f);
    image(go, art.resume.sprite, art.resume.color, Image::Type::Sliced);
    {
        Text* resume = UISkin::AddLabel(UISkin::Box("Label", go, 0.f, 0.f, 220.f, 72.f), "", 28,
                                        Color::white(), TextAnchor::MiddleCenter);
        resume->text = StageTexts::Resume(resume);
    }
    m_pausePanel = panel->gameObject();
}

engine::GameObject* InGameSceneView::Build(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::CreateWith<RectTransform>(kName, parent, false);
    auto* canvas = go->AddComponent<engine::Canvas>();
    // Drawn by the main camera: the screen letterboxes with the field and sorts above it.
    if (engine::Camera* cam = engine::Camera::main()) {
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        canvas->SetPlaneDistance(5.f);
    }
    canvas->SetSortingLayerName("UI");
    go->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    auto* view = go->AddComponent<InGameSceneView>();

    Art art;
    view->buildTopBar(art);
    view->buildBottomBar(art);
    view->buildPausePanel(art);

    engine::Weak<InGameSceneView> self = view;
    view->m_pause->onClick.Add([self] {
        if (InGameSceneView* v = self.get()) v->Pause();
    });
    view->m_down->onClick.Add([self] {
        if (InGameSceneView* v = self.get()) v->DownBall();
    });
    go->SetActive(true);
    return go;
}
void InGameSceneView::Start() {
    bindPausePanel();
    refresh();
}

void InGameSceneView::bindPausePanel() {
    GameScene* g = GameScene::Instance();
    if (g && !g->m_pausePanel) g->m_pausePanel = m_pausePanel.get();
}

// ---- actions ----------------------------------------------------------------------------------------------

bool InGameSceneView::backkey() {
    GameScene* g = GameScene::Instance();
    if (!g) return true;
    if (g->m_isPause)
        g->resumeBtnCallback();
    else
        Pause();
    return true;
}

void InGameSceneView::Pause() {
    if (GameScene* g = GameScene::Instance()) g->pausePlay(true);
}

void InGameSceneView::DownBall() {
    GameScene* g = GameScene::Instance();
    if (!g || g->m_isPause) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    g->DownBall();
}

// ---- showing
// -----------------------------------------------------------------------------------------------

std::string InGameSceneView::scoreLabel() const {
    return UISkin::WithThousands(m_shownScore);
}

std::string InGameSceneView::stageLabel() const {
    GameScene* g = GameScene::Instance();
    return StageTexts::Stage(g ? g->m_stageNumber : 0, m_stage.get());
}

std::string InGameSceneView::linesLabel() const {
    return StageTexts::LinesLeft(m_remainLines, m_lines.get());
}

std::string InGameSceneView::ballsLabel() const {
    GameScene* g = GameScene::Instance();
    BallData* balls = g ? g->ballData.get() : nullptr;
    return engine::Format("x {0}", balls ? balls->totalPower : 0);
}

bool InGameSceneView::downButtonInteractable() const {
    engine::Button* b = m_down.get();
    return b && b->interactable();
}

void InGameSceneView::refresh() {
    if (Text* t = m_score.get()) t->text = scoreLabel();
    if (Text* t = m_lines.get()) t->text = linesLabel();
    if (m_progress != m_shownProgress) {
        m_shownProgress = m_progress;
        if (Image* f = m_progressFill.get()) {
            f->SetEnabled(m_progress > 0.f);
            f->rectTransform()->SetSizeDelta({std::max(kBarH, kBarW * m_progress), kBarH});
        }
    }
    if (static_cast<int>(m_downActive) != m_shownDown) {
        m_shownDown = static_cast<int>(m_downActive);
        if (engine::Button* b = m_down.get()) b->SetInteractable(m_downActive);
        apply(m_downBack.get(), m_downActive ? m_downOn : m_downOff);
        if (engine::CanvasGroup* g = m_downGroup.get()) g->alpha = m_downActive ? 1.f : 0.55f;
    }
    GameScene* g = GameScene::Instance();
    int lit = g ? std::clamp(g->getStar(), 0, 3) : 0;
    if (lit != m_litStars) {
        m_litStars = lit;
        for (int i = 0; i < 3; ++i)
            apply(m_stars[static_cast<size_t>(i)].get(), i < lit ? m_starOn : m_starOff);
    }
}

void InGameSceneView::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) DownBall();
    GameScene* g = GameScene::Instance();
    if (!g) return;
    if (g->m_stageNumber != m_shownStage) {
        m_shownStage = g->m_stageNumber;
        if (Text* t = m_stage.get()) t->text = stageLabel();
    }
    if (g->turn() != m_shownTurn) {
        m_shownTurn = g->turn();
        if (Text* t = m_turn.get()) t->text = StageTexts::Turn(m_shownTurn, t);
    }
    if (Text* hint = m_hint.get()) {
        bool aiming = g->status() == GameStatus::IDLE || g->status() == GameStatus::AIM;
        if (hint->enabled() != aiming) hint->SetEnabled(aiming);
    }
    BallData* balls = g->ballData.get();
    int count = balls ? balls->totalPower : 0;
    if (count != m_shownBalls) {
        m_shownBalls = count;
        if (Text* t = m_balls.get()) t->text = ballsLabel();
    }
}
