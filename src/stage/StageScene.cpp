#include "stage/StageScene.h"

#include "stage/screen/StageTexts.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AddressableManager.h"
#include "app/CameraController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "online/OnlinePopups.h"
#include "platform/AtomicFile.h"
#include "stage/GameScene.h"
#include "stage/GameServices.h"
#include "stage/Physics2DSetting.h"
#include "stage/aim/Guide.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/blocks/BlockTemplates.h"
#include "stage/data/DataManager.h"
#include "stage/effects/AddText.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/effects/SpriteText.h"
#include "stage/effects/SpriteTextData.h"
#include "stage/field/BlockData.h"
#include "stage/field/LineMap.h"
#include "stage/field/Map.h"
#include "stage/field/WallObject.h"
#include "stage/items/RocketData.h"
#include "stage/screen/InGameScene.h"
#include "stage/screen/InGameSceneView.h"
#include "stage/screen/StagePopups.h"
#include "ui/AudioManager.h"
#include "ui/CityBackground.h"
#include "ui/InputManager.h"
#include "ui/MenuTemplates.h"
#include "ui/UIBlind.h"
#include "ui/UIManager.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {
/// Above every screen and popup (notices sort at 15).
constexpr int kBlindSortingOrder = 100;

void setLayer(GameObject* go, const char* name) {
    int layer = engine::LayerMask::NameToLayer(name);
    if (layer >= 0) go->SetLayer(layer);
}

/// One pooled ball: a dynamic body that keeps its speed, and its picture as a child.
GameObject* buildBall(Transform* parent) {
    GameObject* go = GameObject::Create("Ball", parent, false);
    go->SetTag("Ball");
    setLayer(go, "Ball");
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->SetGravityScale(0.f);
    rb->SetFreezeRotation(true);
    rb->SetMass(BallController::kMass);
    // Exact flight: a ball never sinks into a block or skips a thin trigger, and costs Box2D nothing.
    rb->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::SweptCircle);
    auto* c = go->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(BallData::CurrentPackage().radius * BallData::kColliderScale);
    c->SetSharedMaterial(engine::PhysicsMaterial2D{0.f, 1.f});
    GameObject* pic = GameObject::Create("Sprite", go->transform());
    auto* r = pic->AddComponent<engine::SpriteRenderer>();
    r->SetSortingLayerName("Ball");
    go->AddComponent<BallController>();
    go->SetActive(true);
    return go;
}

/// A solid wall box of the field, on the "Wall" layer and tagged "Wall".
void addWall(Transform* parent, const char* name, Vector2 centre, Vector2 size, bool trigger) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetTag("Wall");
    setLayer(go, "Wall");
    go->transform()->SetPosition({centre.x, centre.y, 0.f});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    if (!trigger) go->AddComponent<WallObject>();
}

/// The touch blocker of the stage's automatic sequences: a full-screen image on a canvas of its
/// own above every screen, hidden until the flow shows it.
void buildBlind(engine::Camera* cam) {
    GameObject* root = GameObject::CreateWith<engine::RectTransform>("BlindCanvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetPlaneDistance(4.f);
    canvas->SetSortingLayerName("UI");
    canvas->SetSortingOrder(kBlindSortingOrder);
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    GameObject* blind = GameObject::CreateWith<engine::RectTransform>("UIBlind", root->transform());
    auto* image = blind->AddComponent<engine::Image>();
    image->color = engine::Color::clear();
    blind->AddComponent<UIBlind>();
    UIBlind::Create();
}

/// The danger marker along the row above the dead line: a red bar across the field, shown by
/// the stage flow while blocks stand there.
GameObject* buildWarning() {
    GameObject* warning = GameObject::Create("Warning", nullptr, false);
    constexpr const char* kBar = "SpriteAtlas/UIGame.spriteatlas[Warning_Bar]";
    auto& store = engine::Application::Get().assets();
    std::shared_ptr<engine::Sprite> bar;
    if (store.Has("SpriteAtlas/UIGame.spriteatlas")) bar = store.Load<engine::Sprite>(kBar);
    auto* r = warning->AddComponent<engine::SpriteRenderer>();
    if (bar) {
        r->sprite = bar;
    } else {
        r->sprite = engine::Sprite::FromTexture(
            engine::ProceduralTexture::RoundedRect(40, 16, 8.f, engine::Color::FromRGBA8(255, 70, 90, 200)));
        r->sprite->border = {10, 0, 10, 0};
    }
    r->drawMode = engine::SpriteDrawMode::Sliced;
    r->size = {Map::MaxPoint.x - Map::MinPoint.x - 0.1f, 0.28f};
    r->SetSortingLayerName("Effect");
    return warning;
}

/// The tutorial pointer: a ring over the cell a stage teaches, shown by the stage flow on the
/// turns of the stage's pointer table.
GameObject* buildPointer() {
    constexpr int kDiameter = 92;  // pixels at 100 per unit: a little over one cell
    constexpr float kThickness = 9.f;
    GameObject* pointer = GameObject::Create("Pointer", nullptr, false);
    auto* r = pointer->AddComponent<engine::SpriteRenderer>();
    r->sprite = engine::Sprite::FromTexture(
        engine::ProceduralTexture::Ring(kDiameter, kThickness, engine::Color::FromRGBA8(255, 236, 120, 235)));
    r->SetSortingLayerName("Effect");
    return pointer;
}

/// The stage flow loads a stage's pointer table only when the data folder holds a copy of it (a
/// table can be switched off there by removing it): the shipped tables are copied in once, and
/// a copy already there is left alone. Checked at every opening: the data folder may change.
/// Up to `most` of the copies the folder lacks, as (file, text).
std::vector<std::pair<std::filesystem::path, std::string>> missingPointerTables(size_t most) {
    auto& store = engine::Application::Get().assets();
    const std::string prefix = GameScene::ADDRESSBLE_KEY_POINTER_TABLE;
    const std::filesystem::path folder = GameScene::PATH_POINTER_TABLE();
    std::vector<std::pair<std::filesystem::path, std::string>> missing;
    std::error_code ec;
    for (const std::string& key : store.GetAddresses("default")) {
        if (missing.size() >= most) break;
        if (key.rfind(prefix, 0) != 0) continue;
        std::filesystem::path file = folder / key.substr(prefix.size());
        if (std::filesystem::exists(file, ec)) continue;
        if (auto table = store.LoadJson(key)) missing.emplace_back(std::move(file), table->data.dump(2));
        // else logged by the store
    }
    return missing;
}

/// Writes (file, text) pairs, stopping at the first that fails (logged by AtomicFile).
void writeAll(const std::vector<std::pair<std::filesystem::path, std::string>>& files) {
    std::error_code ec;
    for (const auto& [file, text] : files) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!AtomicFile::Write(file, text)) return;
    }
}

/// The copies being written on another thread while the loading scene waits (each write waits
/// for the disk: a flushed temporary file renamed into place); they give back their log lines.
std::future<std::vector<engine::LogLine>>& tableWrites() {
    static std::future<std::vector<engine::LogLine>> writes;
    return writes;
}

/// Waits for those writes, at most `seconds` when given, and writes their log lines once they
/// are done. True when they are done (or none were started).
bool tableWritesDone(std::optional<double> seconds) {
    auto& writes = tableWrites();
    if (!writes.valid()) return true;
    if (seconds && writes.wait_for(std::chrono::duration<double>(*seconds)) != std::future_status::ready)
        return false;
    for (const engine::LogLine& line : writes.get()) engine::Log::Write(line.level, line.text);
    return true;
}

void installPointerTables() {
    tableWritesDone(std::nullopt);
    writeAll(missingPointerTables(SIZE_MAX));
}

void registerTemplates() {
    auto& store = engine::Application::Get().assets();
    BlockTemplates::Register(store);
    LineMap::RegisterTemplates(store);
    store.RegisterTemplate(BallData::kBallTemplate, buildBall);
    StagePopups::Register();
    MenuTemplates::Register();
    OnlinePopups::Register();
}

/// The services every scene of the game relies on, created once and kept across scenes.
void ensureServices() {
    StageTexts::EnsureLocalization();
    AddressableManager* am = AddressableManager::Instance();
    if (am) am->Initialized();
    if (DataManager* data = DataManager::Instance()) data->init();
    GameParticleManager::Instance();
    UIManager::Instance();
    InputManager::Instance();
    GameServices::StartAudio();
}

void buildStageScene() {
    ensureServices();
    registerTemplates();
    Physics2DSetting::Setup();

    // The stage controller comes first, inactive, so the parts that subscribe to it when they
    // are enabled find it; it wakes last, once everything it looks up exists.
    GameObject* controller = GameObject::Create("GameScene", nullptr, false);
    auto* scene = controller->AddComponent<GameScene>();

    // Camera: the 9:16 view of the playfield with room for the stage screen above and below.
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->orthographicSize = StageScene::kOrthographicSize;
    // The camera clears to the field's colour: a full-screen textured backdrop costs a software
    // renderer milliseconds a frame. The stage screen's bars cover above and below the field;
    // the narrow gutters left and right are darker.
    cam->backgroundColor = engine::Color::FromRGBA8(24, 30, 58);
    camObject->transform()->SetPosition({StageScene::kViewCentre.x, StageScene::kViewCentre.y, -10.f});
    camObject->AddComponent<CameraController>();  // letterboxed to 9:16 on screens of other shapes

    GameObject* field = GameObject::Create("Field");
    Vector2 size = Map::MaxPoint - Map::MinPoint;
    const float viewLeft = StageScene::kViewCentre.x - StageScene::kOrthographicSize * 9.f / 16.f;
    const float viewRight = StageScene::kViewCentre.x + StageScene::kOrthographicSize * 9.f / 16.f;
    auto gutter = engine::Sprite::FromTexture(
        engine::ProceduralTexture::Solid(4, 4, engine::Color::FromRGBA8(14, 18, 38)));
    for (auto [left, right] : {std::pair{viewLeft, Map::MinPoint.x}, std::pair{Map::MaxPoint.x, viewRight}}) {
        GameObject* side = GameObject::Create("Gutter", field->transform());
        side->transform()->SetPosition(
            {(left + right) * 0.5f, (Map::MinPoint.y + Map::MaxPoint.y) * 0.5f, 1.f});
        auto* r = side->AddComponent<engine::SpriteRenderer>();
        r->sprite = gutter;
        r->drawMode = engine::SpriteDrawMode::Sliced;
        r->size = {right - left, size.y + 4.f};
        r->SetSortingLayerName("Background");
    }

    // Walls on three sides, the return trigger along the bottom.
    GameObject* walls = GameObject::Create("Walls");
    const float t = 1.f;
    const float midX = (Map::MinPoint.x + Map::MaxPoint.x) * 0.5f;
    const float midY = (Map::MinPoint.y + Map::MaxPoint.y) * 0.5f;
    addWall(walls->transform(), "Wall_Left", {Map::MinPoint.x - t * 0.5f, midY}, {t, size.y + 4.f}, false);
    addWall(walls->transform(), "Wall_Right", {Map::MaxPoint.x + t * 0.5f, midY}, {t, size.y + 4.f}, false);
    addWall(walls->transform(), "Wall_Top", {midX, Map::MaxPoint.y + t * 0.5f}, {size.x + 2.f * t, t}, false);
    addWall(walls->transform(), "Wall_Bottom", {midX, Map::MinPoint.y - t * 0.5f}, {size.x + 2.f * t, t},
            true);

    // Digit pictures.
    auto* digits = GameObject::Create("SpriteTextData")->AddComponent<SpriteTextData>();
    digits->atlasList.push_back({SpriteTextData::Type::GAME, "SpriteAtlas/Digits.spriteatlas"});
    digits->atlasList.push_back({SpriteTextData::Type::DEFULT, "SpriteAtlas/Digits.spriteatlas"});

    // The block field with its templates and picture packages.
    auto* blocks = GameObject::Create("BlockData")->AddComponent<BlockData>();
    BlockTemplates::AddTo(*blocks);
    GameObject::Create(RocketData::kObjectName)->AddComponent<RocketData>();

    // The launcher and its texts.
    GameObject* launcher = GameObject::Create("BallData");
    auto* balls = launcher->AddComponent<BallData>();
    GameObject* wait = GameObject::Create("WaitText", nullptr, false);
    balls->waitText = wait->AddComponent<SpriteText>();
    balls->waitText->sortingLayerName = "Effect";
    GameObject* add = GameObject::Create("AddText", nullptr, false);
    balls->addText = add->AddComponent<AddText>();
    balls->addText->sortingLayerName = "Effect";

    // UI: the event system, the parents the screen manager looks for, the blind.
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject::CreateWith<engine::RectTransform>("UIScreen");
    GameObject::CreateWith<engine::RectTransform>("UIPopup");
    GameObject::CreateWith<engine::RectTransform>("UIImplicit");
    buildBlind(cam);

    scene->ballData = balls;
    auto* guide = GameObject::Create("Guide")->AddComponent<Guide>();
    guide->ballData = balls;
    guide->BuildDefaultParts();
    scene->guide = guide;
    scene->warningObject = buildWarning();
    installPointerTables();
    scene->pointerObject = buildPointer();
    scene->m_UIBackgroundCanvas = CityBackground::Build();
    controller->SetActive(true);
}
}  // namespace

bool StageScene::PrepareStep(double waitSeconds) {
    if (!tableWritesDone(waitSeconds)) return true;
    // One pass a data folder: a copy that could not be written is left to the opening.
    static std::string prepared;
    const std::string folder = GameScene::PATH_POINTER_TABLE();
    if (prepared == folder) return false;
    prepared = folder;
    auto missing = missingPointerTables(SIZE_MAX);
    if (missing.empty()) return false;
    tableWrites() = std::async(std::launch::async, [missing = std::move(missing)] {
        engine::LogDeferral deferral;
        writeAll(missing);
        return deferral.Take();
    });
    return !tableWritesDone(waitSeconds);
}

void StageScene::Register() {
    engine::SceneManager::Register(kSceneName, buildStageScene);
}
