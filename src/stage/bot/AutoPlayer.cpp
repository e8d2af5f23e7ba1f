#include "stage/bot/AutoPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "app/Adapter.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/aim/Guide.h"
#include "stage/balls/BallData.h"
#include "stage/blocks/BlockController.h"
#include "stage/data/StageData.h"
#include "stage/field/BlockData.h"
#include "stage/field/Map.h"
#include "stage/items/ItemButton.h"
#include "stage/screen/FailPopup.h"
#include "stage/screen/InGameScene.h"
#include "stage/screen/InGameSceneView.h"
#include "stage/screen/ResultPopup.h"
#include "stage/screen/StageFlow.h"
#include "ui/NoticePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UIBlind.h"
#include "ui/UIManager.h"

using engine::Vector2;

namespace {
engine::Weak<AutoPlayer> g_bot;

constexpr int kFinger = 0;
/// Aims stay this far inside the cone's edges, where the guide and the drag agree exactly.
constexpr float kConeMargin = 1.5f;
constexpr float kAimStep = 1.f;
/// Reflections followed per group of balls: a path that runs into a pocket between blocks, or
/// over the top of the field, keeps hitting.
constexpr int kBounces = 12;
/// Groups the volley is followed as.
constexpr int kGroups = 6;
/// Extra weight of a block on the lowest row (halved per row above it).
constexpr float kDangerBonus = 12.f;
/// Moves a reflected cast off the surface it starts on, so it does not meet it again at once.
constexpr float kSkin = 0.005f;
constexpr float kCastLength = 15.f;
/// How far from the launch point the finger ends (shorter near the walls).
constexpr float kDragReach = 2.5f;
constexpr float kShortestReach = 0.02f;
constexpr float kFieldMargin = 0.05f;
/// Frames the stage may stay put after a release before the bot counts the aim as lost.
constexpr int kReleaseTimeout = 30;
constexpr int kMaxFailedAims = 20;
/// An aim this close to the one a turn was undone from counts as the same mistake.
constexpr float kAvoidDegrees = 6.f;
/// Frames an item may take before the bot looks at the stage again.
constexpr int kItemSettleFrames = 10;
constexpr int kItemTimeoutFrames = 1200;

bool insideField(Vector2 p) {
    return p.x > Map::MinPoint.x + kFieldMargin && p.x < Map::MaxPoint.x - kFieldMargin &&
           p.y > Map::MinPoint.y + kFieldMargin && p.y < Map::MaxPoint.y - kFieldMargin;
}

/// How much breaking a block now matters: the lowest row ends the stage first, so a block
/// counts twice as much as one a row higher.
float danger(const BlockController& b, int lowestRow) {
    int above = std::max(0, b.position().y - lowestRow);
    return 1.f + kDangerBonus * std::pow(0.5f, static_cast<float>(above));
}

/// Row of the lowest block on the field (0 without blocks).
int lowestRow() {
    int lowest = INT_MAX;
    for (auto& w : BlockData::Pool()) {
        BlockController* b = w.get();
        if (b && b->isBlock && b->gameObject()->activeInHierarchy())
            lowest = std::min(lowest, b->minHeight());
    }
    return lowest == INT_MAX ? 0 : lowest;
}
}  // namespace

// ---- installing and the headless driver ------------------------------------------------------------

AutoPlayer* AutoPlayer::Install(const Settings& s) {
    AutoPlayer* bot = g_bot.get();
    if (!bot) {
        engine::GameObject* go = engine::GameObject::Create(kObjectName);
        bot = go->AddComponent<AutoPlayer>();
        engine::Object::DontDestroyOnLoad(go);
        g_bot = bot;
    }
    bot->settings = s;
    bot->beginStage(nullptr);
    return bot;
}

AutoPlayer* AutoPlayer::Existing() {
    return g_bot.get();
}

StageRun AutoPlayer::PlayStage(engine::Application& app, int stage, const Settings& settings) {
    StageScene::Register();
    AutoPlayer* bot = Install(settings);
    StageRun run;
    run.stage = stage;
    // The last stage's next or retry button may have opened this stage already, or be about to
    // (after its interstitial).
    app.RunUntil(
        [] {
            Adapter* adapter = Adapter::Existing();
            return !adapter || !adapter->isWaitingChanged();
        },
        Adapter::kAdFullWaitSeconds + 1.f);
    GameScene* open = GameScene::Instance();
    bool fresh = open && GameScene::CurrencyStage == stage && open->status() != GameStatus::RESULT &&
                 open->turn() == 1;
    if (!fresh) {
        GameScene::CurrencyStage = stage;
        if (!engine::SceneManager::LoadSceneNow(StageScene::kSceneName)) {
            run.note = "the play scene did not load";
            return run;
        }
    }
    // The bot still holds the last stage's record and its "left" mark until its next update sees
    // the new scene; when that scene came late (after an interstitial), both would end this stage
    // at once with the last stage's record. The stage now open starts the bot's stage here.
    if (GameScene* g = GameScene::Instance(); g && bot->m_scene.get() != g) bot->beginStage(g);
    double start = engine::Time::realtimeAsDouble();
    GameScene* played = nullptr;
    app.RunUntil(
        [bot, &played] {
            GameScene* g = GameScene::Instance();
            if (g && g->status() == GameStatus::RESULT) played = g;
            return bot->hasLeft() || bot->gaveUp();
        },
        settings.maxStageSeconds + 1.f);
    if (bot->stageRun()) {
        run = *bot->stageRun();
    } else if (GameScene* g = played ? played : GameScene::Instance()) {
        run = StageRun::Of(*g);
        run.note = "time cap";
    }
    run.seconds = static_cast<float>(engine::Time::realtimeAsDouble() - start);
    if (!run.ended && run.note.empty()) run.note = bot->gaveUp() ? bot->gaveUpReason() : "time cap";
    // The released touch is a click in the next frame, and its scene change at that frame's end.
    if (bot->hasLeft()) app.RunFrames(2);
    return run;
}

void AutoPlayer::Summary::Add(const StageRun& run) {
    ++stages;
    turns += run.turns;
    stars += run.stars;
    if (run.broken)
        ++broken;
    else if (!run.ended)
        ++stuck;
    else if (run.clear)
        ++cleared;
    else
        ++failed;
}

std::string AutoPlayer::Summary::Describe() const {
    char line[160];
    std::snprintf(line, sizeof line,
                  "autoplay: %d stages, %d cleared, %d failed, %d stuck; %d turns, %d stars", stages, cleared,
                  failed, stuck, turns, stars);
    std::string text = line;
    if (broken > 0) text += "; " + std::to_string(broken) + " broken (no map)";
    return text;
}

// ---- choosing the aim ---------------------------------------------------------------------------------

Vector2 AutoPlayer::LaunchPoint(GameScene& scene) {
    BallData* balls = scene.ballData.get();
    if (balls && balls->setupPoint().sqrMagnitude() >= 9.9999994e-11f) return balls->setupPoint();
    return BallData::GetPosition(BallData::CurrentPackage().pixel);
}

float AutoPlayer::ScoreAim(GameScene& scene, float degrees) {
    return scoreAim(scene, degrees, lowestRow());
}

float AutoPlayer::scoreAim(GameScene& scene, float degrees, int lowest) {
    static const int mask = engine::LayerMask::GetMask({"Block", "Wall"});
    const float r = BallData::CurrentPackage().radius * BallData::kColliderScale;
    BallData* balls = scene.ballData.get();
    const float units = static_cast<float>(std::max(1, balls ? balls->totalPower : 1));
    const float perGroup = units / static_cast<float>(kGroups);
    const Vector2 start = LaunchPoint(scene);
    // The volley as a few groups of balls along the same path: each group wears the blocks
    // down, and a block it breaks lets the later groups through.
    std::unordered_map<BlockController*, float> hpLeft;
    float score = 0.f;
    for (int group = 0; group < kGroups; ++group) {
        Vector2 p = start;
        Vector2 d = GameScene::DirectionOfAngle(degrees);
        for (int bounce = 0; bounce < kBounces; ++bounce) {
            const engine::RaycastHit2D* stop = nullptr;
            BlockController* block = nullptr;
            auto hits = engine::Physics2D::CircleCastAll(p, r, d, kCastLength, mask);
            for (const engine::RaycastHit2D& h : hits) {
                if (h.distance <= 0.f) continue;  // the surface the group leaves from
                block = h.collider->GetComponentInChildren<BlockController>();
                if (block) {
                    auto [it, fresh] = hpLeft.try_emplace(block, static_cast<float>(block->hp()));
                    if (it->second <= 0.f) continue;  // broken by an earlier group: flies through
                }
                stop = &h;
                break;
            }
            if (!stop || stop->collider->isTrigger()) break;  // out of the field, or back at the bottom
            if (block) {
                float& hp = hpLeft[block];
                float damage = std::min(perGroup, hp);
                hp -= damage;
                score += damage / perGroup * danger(*block, lowest);
            }
            p = stop->point + stop->normal * (r + kSkin);
            d = d - stop->normal * (2.f * Vector2::Dot(d, stop->normal));
        }
    }
    return score / static_cast<float>(kGroups);
}

float AutoPlayer::ChooseAim(GameScene& scene, float jitter) {
    return chooseAim(scene, jitter, std::nullopt);
}

float AutoPlayer::chooseAim(GameScene& scene, float jitter, std::optional<float> avoid) {
    const float half = static_cast<float>(StageData::Direction()) * 0.5f - kConeMargin;
    const int lowest = lowestRow();
    float best = 0.f, bestScore = -1.f;
    for (float a = -half; a <= half + 1e-3f; a += kAimStep) {
        if (avoid && std::fabs(a - *avoid) < kAvoidDegrees) continue;
        float s = scoreAim(scene, a, lowest) + (jitter > 0.f ? engine::Random::Range(0.f, jitter) : 0.f);
        if (s > bestScore) {
            bestScore = s;
            best = a;
        }
    }
    return best;
}

Vector2 AutoPlayer::ScreenPoint(Vector2 world) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    engine::Vector3 s = cam->WorldToScreenPoint({world.x, world.y, 0.f});
    return {s.x, s.y};
}

// ---- playing ----------------------------------------------------------------------------------------------

bool AutoPlayer::isHoldingAim() const {
    GameScene* g = m_scene.get();
    return m_step == Step::Holding && g && g->status() == GameStatus::AIM;
}

void AutoPlayer::beginStage(GameScene* scene) {
    m_scene = scene;
    m_step = Step::Watching;
    m_frame = m_idleFrames = m_volleys = m_failedAims = m_recalls = 0;
    m_items = m_undos = m_rockets = m_cleans = m_lastUndoTurn = m_breaksBefore = m_quiet = 0;
    m_recalledLast = m_joystick = false;
    m_aimOfTurn.clear();
    m_recalledThisVolley = false;
    m_volleySeconds = 0.f;
    m_stageStart = engine::Time::realtimeAsDouble();
    m_buttonDown = false;
    m_gaveUp.clear();
    m_run.reset();
    m_left = m_leaving = false;
    m_resultFrames = 0;
}

void AutoPlayer::giveUp(GameScene& scene, std::string reason) {
    if (gaveUp()) return;
    m_gaveUp = std::move(reason);
    engine::Log::Warning("AutoPlayer - stage {0} given up: {1}", scene.m_stageNumber, m_gaveUp);
    if (m_step == Step::Dragging || m_step == Step::Holding)
        engine::Application::Get().InjectTouch(kFinger, engine::TouchPhase::Canceled, m_toPixels);
    m_step = Step::Watching;
    StageRun run = record(scene);
    run.note = m_gaveUp;
    run.seconds = static_cast<float>(engine::Time::realtimeAsDouble() - m_stageStart);
    m_run = run;
    OnStageEnd.Invoke(run);
    // Playing in the window: a stage given up makes way for the next one of the range.
    if (settings.leaveGivenUp) {
        int next = scene.m_stageNumber + 1;
        if (settings.lastStage > 0 && next > settings.lastStage) {
            if (engine::Application* app = engine::Application::Current(); app && settings.quitAfterLast)
                app->Quit(0);
            return;
        }
        m_left = true;
        GameScene::CurrencyStage = next;
        StageFlow::ChangeScene(StageScene::kSceneName, false);
    }
}

void AutoPlayer::Update() {
    GameScene* g = GameScene::Instance();
    if (!g) return;
    if (g != m_scene.get()) beginStage(g);
    if (m_buttonDown) {  // finish the click
        m_buttonDown = false;
        engine::Application::Get().InjectTouch(kFinger, engine::TouchPhase::Ended, m_buttonAt);
        if (m_leaving) m_left = true;
        return;
    }
    const GameStatus status = g->status();
    if (gaveUp()) return;
    if (m_step == Step::UsingItem) {
        // The click lands a frame after the press; the item then runs its routine (a rocket or a
        // sweep may end the stage meanwhile).
        if (++m_frame < kItemSettleFrames) return;
        if ((g->isItemRunning() || UIBlind::IsShown()) && m_frame < kItemTimeoutFrames) return;
        // Counted when the stock shows it was spent (an undo the stage refused costs nothing).
        if (UserManager* user = UserManager::Instance();
            user && user->GetItem(static_cast<int>(m_itemType)) < m_stockBefore)
            ++m_items;
        m_step = Step::Watching;
        m_idleFrames = 0;
    }
    if (status == GameStatus::RESULT) return handleResult(*g);

    if (g->turn() > settings.maxTurns)
        return giveUp(*g, engine::Format("more than {0} turns", settings.maxTurns));
    if (engine::Time::realtimeAsDouble() - m_stageStart > settings.maxStageSeconds)
        return giveUp(*g, engine::Format("more than {0} s", settings.maxStageSeconds));

    switch (m_step) {
        case Step::Watching:
            if (status == GameStatus::LAUNCH || status == GameStatus::CLEAN) {
                m_volleySeconds += engine::Time::unscaledDeltaTime();
                if (m_volleySeconds > settings.recallAfterSeconds && !m_recalledThisVolley && !g->m_isPause) {
                    m_recalledThisVolley = m_recalledLast = true;
                    pressDownButton();
                }
                m_idleFrames = 0;
                return;
            }
            if (status != GameStatus::IDLE || g->m_isPause || UIBlind::IsShown()) {
                m_idleFrames = 0;
                return;
            }
            // A bot told to stop firing (a test's finger) leaves the items alone too.
            if (settings.maxVolleys >= 0 && m_volleys >= settings.maxVolleys) return;
            if (++m_idleFrames < settings.settleFrames) return;
            if (settings.useItems && considerItem(*g)) return;
            startAim(*g);
            return;
        case Step::UsingItem:
            return;  // above
        case Step::Dragging:
            drag();
            return;
        case Step::Holding:
            return;
        case Step::Released:
            if (status == GameStatus::LAUNCH || status == GameStatus::CLEAN || status == GameStatus::END ||
                status == GameStatus::WAIT) {
                m_aimOfTurn[g->turn()] = m_aim;
                m_breaksBefore = g->totalBreakCount;
                m_recalledLast = false;
                ++m_volleys;
                m_volleySeconds = 0.f;
                m_recalledThisVolley = false;
                m_step = Step::Watching;
                m_idleFrames = 0;
            } else if (++m_frame > kReleaseTimeout) {
                m_step = Step::Watching;
                m_idleFrames = 0;
                if (++m_failedAims >= kMaxFailedAims) giveUp(*g, "the aim never fired");
            }
            return;
    }
}

void AutoPlayer::startAim(GameScene& g) {
    if (settings.fixedAim) {
        m_aim = *settings.fixedAim;
    } else {
        // Back at a turn it undid, the bot does not fire the same volley again.
        auto undone = m_aimOfTurn.find(g.turn());
        std::optional<float> avoid;
        if (m_lastUndoTurn == g.turn() && undone != m_aimOfTurn.end()) avoid = undone->second;
        m_aim = chooseAim(g, settings.jitter, avoid);
        // Without the guide a person only estimates the path: the aim lands near the one meant.
        if (Guide::lineType() == Guide::LineType::NONE && settings.unguidedError > 0.f) {
            const float half = static_cast<float>(StageData::Direction()) * 0.5f - kConeMargin;
            m_aim = std::clamp(m_aim + engine::Random::Range(-settings.unguidedError, settings.unguidedError),
                               -half, half);
        }
    }
    m_joystick = g.touchType() == TouchType::JOYSTICK;
    engine::Slider* slider = g.joystickSlider.get();
    if (m_joystick && slider && slider->gameObject()->activeInHierarchy()) {
        // The slider: 0 is the cone's left edge, 1 its right; the finger takes the handle where
        // it rests (the middle) and slides it along the track to the aim, then lets go over it.
        const float cone = static_cast<float>(StageData::Direction());
        const float value = std::clamp((m_aim + cone * 0.5f) / cone, 0.f, 1.f);
        engine::RectTransform* area =
            slider->handleRect() ? dynamic_cast<engine::RectTransform*>(slider->handleRect()->parent())
                                 : nullptr;
        engine::Canvas* canvas = slider->gameObject()->GetComponentInParent<engine::Canvas>();
        if (!area || !canvas) return giveUp(g, "the joystick slider has no track");
        engine::Vector3 corners[4];
        area->GetWorldCorners(corners);
        auto along = [&](float t) {
            engine::Vector3 p{corners[0].x + (corners[2].x - corners[0].x) * t,
                              (corners[0].y + corners[2].y) * 0.5f, corners[0].z};
            return canvas->WorldToScreenPoint(p);
        };
        m_fromPixels = along(slider->normalizedValue());
        m_toPixels = along(value);
    } else {
        m_joystick = false;
        Vector2 s = LaunchPoint(g);
        Vector2 d = GameScene::DirectionOfAngle(m_aim);
        // The finger goes down straight above the launch point and ends along the aim, as far
        // out as the playfield allows (the stage cancels an aim dragged off the field).
        m_from = s + Vector2{0.f, 1.2f};
        // Close to a wall with a flat aim the finger stops a little way out: the aim is the
        // direction, however short the drag.
        float reach = kDragReach;
        while (reach > kShortestReach && !insideField(s + d * reach)) reach *= 0.8f;
        m_to = s + d * reach;
        m_fromPixels = ScreenPoint(m_from);
        m_toPixels = ScreenPoint(m_to);
    }
    m_frame = 0;
    m_step = Step::Dragging;
    engine::Application::Get().InjectTouch(kFinger, engine::TouchPhase::Began, m_fromPixels);
}

void AutoPlayer::drag() {
    ++m_frame;
    auto& app = engine::Application::Get();
    const int frames = std::max(1, settings.dragFrames);
    if (m_frame <= frames) {
        float t = static_cast<float>(m_frame) / static_cast<float>(frames);
        app.InjectTouch(kFinger, engine::TouchPhase::Moved, Vector2::Lerp(m_fromPixels, m_toPixels, t));
        return;
    }
    if (!settings.release) {
        m_step = Step::Holding;
        return;
    }
    app.InjectTouch(kFinger, engine::TouchPhase::Ended, m_toPixels);
    m_frame = 0;
    m_step = Step::Released;
}

// ---- items ----------------------------------------------------------------------------------------------

bool AutoPlayer::considerItem(GameScene& g) {
    // The item buttons are on the waiting panel of the drag mode only.
    if (g.touchType() == TouchType::JOYSTICK || g.isItemRunning()) return false;
    const int breaks = g.totalBreakCount;
    if (m_volleys > 0 && m_breaksBefore >= 0) {
        m_quiet = breaks > m_breaksBefore ? 0 : m_quiet + 1;
        m_breaksBefore = -1;  // counted once per volley
    }
    UserManager* user = UserManager::Instance();
    auto stock = [user](Item::Type t) { return user ? user->GetItem(static_cast<int>(t)) : 0; };
    engine::GameObject* warning = g.warningObject.get();
    const bool danger = warning && warning->activeInHierarchy();
    if (danger && g.turn() > 1 && m_lastUndoTurn != g.turn() - 1 && m_undos < settings.maxUndos &&
        stock(Item::Type::Undo) > 0 && pressItem(Item::Type::Undo)) {
        ++m_undos;
        m_lastUndoTurn = g.turn() - 1;  // the turn the undo goes back to
        return true;
    }
    if (danger && m_cleans < settings.maxCleans && stock(Item::Type::Clean) > 0 &&
        pressItem(Item::Type::Clean)) {
        ++m_cleans;
        return true;
    }
    if ((m_quiet >= settings.quietVolleys || m_recalledLast) && m_rockets < settings.maxRockets &&
        stock(Item::Type::Rocket) > 0 && pressItem(Item::Type::Rocket)) {
        ++m_rockets;
        m_quiet = 0;
        m_recalledLast = false;
        return true;
    }
    return false;
}

bool AutoPlayer::pressItem(Item::Type type) {
    for (ItemButton* item : engine::FindObjectsOfType<ItemButton>()) {
        if (item->type != type || !item->interactable()) continue;
        UserManager* user = UserManager::Instance();
        if (!user || !pressButton(item->button.get())) return false;
        m_itemType = type;
        m_stockBefore = user->GetItem(static_cast<int>(type));
        m_frame = 0;
        m_step = Step::UsingItem;
        return true;
    }
    return false;
}

StageRun AutoPlayer::record(GameScene& scene) const {
    StageRun run = StageRun::Of(scene);
    run.recalls = m_recalls;
    run.items = m_items;
    return run;
}

bool AutoPlayer::pressButton(engine::Button* button) {
    engine::GameObject* go = button ? button->gameObject() : nullptr;
    auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    engine::Canvas* canvas = go ? go->GetComponentInParent<engine::Canvas>() : nullptr;
    if (!rt || !canvas || !button->IsInteractable() || !go->activeInHierarchy()) return false;
    engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    m_buttonAt = canvas->WorldToScreenPoint(centre);
    m_buttonDown = true;
    engine::Application::Get().InjectTouch(kFinger, engine::TouchPhase::Began, m_buttonAt);
    return true;
}

void AutoPlayer::pressDownButton() {
    ++m_recalls;
    engine::GameObject* go = engine::GameObject::Find(InGameSceneView::kDownButtonName);
    if (pressButton(go ? go->GetComponent<engine::Button>() : nullptr)) return;
    // No button on screen: the keyboard's recall.
    engine::Application::Get().InjectKeyPress(engine::KeyCode::Space);
}

void AutoPlayer::handleResult(GameScene& g) {
    if (m_leaving || !settings.answerResult) return;
    // A moment between presses, as a person reads the popup first.
    if (++m_resultFrames < settings.settleFrames * 4) return;
    UIManager* ui = UIManager::Instance();
    UIScreen* top = ui ? ui->PeekPopup() : nullptr;
    if (!top) return;
    m_resultFrames = 0;
    // A stage that could not be built ends at its notice: nothing to record but the attempt.
    if (g.isMapMissing() && !m_run) {
        m_run = record(g);
        OnStageEnd.Invoke(*m_run);
    }
    if (auto* notice = dynamic_cast<NoticePopup*>(top)) {
        bool pressed = pressButton(notice->cancelButton() ? notice->cancelButton() : notice->okButton());
        // Its button takes the player away from the broken stage.
        if (g.isMapMissing()) m_leaving = pressed;
    } else if (auto* reward = dynamic_cast<RewardPopup*>(top)) {
        pressButton(reward->confirmButton());
    } else if (auto* fail = dynamic_cast<FailPopup*>(top)) {
        pressButton(fail->exitButton());
    } else if (auto* result = dynamic_cast<ResultPopup*>(top)) {
        if (!result->isSettled()) return;
        if (!m_run) {
            m_run = record(g);
            m_run->seconds = static_cast<float>(engine::Time::realtimeAsDouble() - m_stageStart);
            OnStageEnd.Invoke(*m_run);
        }
        if (settings.lastStage > 0 && g.m_stageNumber >= settings.lastStage) {
            m_left = true;
            engine::Log::Info("no stage follows stage {0}; leaving", g.m_stageNumber);
            if (engine::Application* app = engine::Application::Current(); app && settings.quitAfterLast)
                app->Quit(0);
            return;
        }
        m_leaving = pressButton(result->nextShown() ? result->nextButton() : result->retryButton());
    }
}
