/*
 * Owns the pool of balls and runs a volley from count to landing. Use works out how many balls the
 * player has, fills the pool on first need and spreads that total over the balls as power. Launch
 * then pushes them off one after another, and CheckStatus polls them until the active ones are
 * home, plays a small bounce and raises isEnd. Package, setup point and wait count are shared by
 * these steps: totalPower has to be set before the wait count, which it caps, and a setup point of
 * zero stands for "not chosen yet".
 */
#include "stage/balls/BallData.h"

#include <algorithm>
#include <climits>
#include <map>

#include "app/AddressableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/Parse.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/balls/BallController.h"
#include "stage/data/DataManager.h"
#include "stage/data/StageData.h"
#include "stage/effects/AddText.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/effects/SpriteText.h"
#include "stage/field/Map.h"
#include "stage/screen/InGameScene.h"
#include "ui/AudioManager.h"
#include "ui/UIBlind.h"

using engine::Vector2;

namespace {
// Compared with squared lengths, so it stands for a distance of about 0.00001 units.
constexpr float kSameSquared = 9.9999994e-11f;

// The flag is separate from the map so that a search that found no tables is not repeated for each
// colour asked for.
struct ColourTables {
    bool loaded = false;
    std::map<int, std::vector<engine::Color>> byType;
};
ColourTables& colours() {
    static ColourTables t;
    return t;
}
}  // namespace

float BallData::SetupMinX() {
    return Map::MinPoint.x + 0.05f;
}
float BallData::SetupMaxX() {
    return Map::MaxPoint.x - 0.05f;
}
float BallData::DefultCenterPosition() {
    return (Map::MinPoint.x + Map::MaxPoint.x) * 0.5f;
}

Vector2 BallData::GetPosition(int pixel) {
    // A pixel of 24 puts the ball's centre 0.05 + 0.12 = 0.17 above the lower edge of the map.
    return {DefultCenterPosition(), Map::MinPoint.y + 0.05f + static_cast<float>(pixel) * 0.005f};
}

float BallData::CleanSpeed() {
    // A ball speed of 240 gives 24; the glide in BallController multiplies this by 1.5 again.
    return static_cast<float>(StageData::BallSpeed()) * 0.1f;
}

float BallData::getMultipValue(int count) {
    static constexpr float table[] = {1.0f, 1.0f, 2.6f, 3.4f, 4.2f};
    // The cast turns a negative count into a huge one, so a single test covers both ends: 0 and 1
    // give 1.0, 2 gives 2.6, and 5 or more, or anything negative, gives 5.0.
    auto index = static_cast<unsigned>(count);
    return index < 5 ? table[index] : 5.0f;
}

// Yields the catalogue entry of the player's ball type, or a built-in package when a manager or
// the entry is absent, so callers need no null check.
const BallPackage& BallData::CurrentPackage() {
    static const BallPackage fallback{1, 0.24f, "ball_01", 24, 0, true, 0, -1};
    UserManager* user = UserManager::Instance();
    DataManager* data = DataManager::Instance();
    if (user && data) {
        if (!data->isInit) data->init();
        if (const BallPackage* p = data->GetBall(user->BallType())) return *p;
        static int warnedFor = INT_MIN;
        // This is called very often, so an unknown type is logged once and again only after a
        // different unknown type came between.
        if (warnedFor != user->BallType()) {
            warnedFor = user->BallType();
            engine::Log::Error("BallData - ball type {0} is not in the catalogue; the default ball is used",
                               warnedFor);
        }
    }
    return fallback;
}

void BallData::ResetColorTables() {
    // The next GetColor reads the assets afresh.
    colours() = ColourTables{};
}

engine::Color BallData::GetColor(int id, int power) {
    auto& t = colours();
    if (!t.loaded) {
        // Set before the search, so the assets are scanned once even if no manager or table turns
        // up; ResetColorTables allows another scan.
        t.loaded = true;
        if (AddressableManager* am = AddressableManager::Instance()) {
            for (const auto& e : engine::Application::Get().assets().entries()) {
                if (e.address.find("ColorTable/Ball") == std::string::npos) continue;
                auto asset = am->GetObject<engine::JsonAsset>(e.address);
                auto type = asset ? Parse::TryInt(asset->name) : std::nullopt;
                if (!type) continue;  // only tables named by a ball id count
                std::vector<engine::Color> list;
                if (auto it = asset->data.find("array"); it != asset->data.end() && it->is_array())
                    for (const auto& c : *it) {
                        // An entry that is not a string becomes white but keeps its place, so the
                        // later colours still match their powers.
                        engine::Color col = engine::Color::white();
                        if (c.is_string()) engine::Color::TryParseHtml(c.get<std::string>().c_str(), col);
                        list.push_back(col);
                    }
                t.byType[*type] = std::move(list);
            }
        }
    }
    auto it = t.byType.find(id);
    if (it == t.byType.end() || it->second.empty()) return engine::Color::white();
    // Power 1 and below use the first colour, 2 the second, and 10 and above the tenth. A shorter
    // table stops at its last entry: with 5 colours, power 8 goes from index 7 to 4.
    int p = std::min(power, 10);
    int index = p < 2 ? 0 : p - 1;
    index = std::min(index, static_cast<int>(it->second.size()) - 1);
    return it->second[static_cast<size_t>(index)];
}

// Keeps the whole ball inside the side margins. A pixel of 24 adds 0.24 to the margin of 0.05, so
// the ball's x stays at least 0.29 from either edge of the map.
float BallData::clampSetupX(float x, int pixel) {
    // The lower bound wins when the range is empty.
    float lo = SetupMinX() + static_cast<float>(pixel) * 0.01f;
    float hi = SetupMaxX() - static_cast<float>(pixel) * 0.01f;
    return x < lo ? lo : (x > hi ? hi : x);
}

// ---- properties ------------------------------------------------------------------------------------

void BallData::setSetupPoint(Vector2 v) {
    if ((v - m_setupPoint).sqrMagnitude() < kSameSquared) return;
    // Zero is stored as it is, since clamping would turn the "not chosen" mark into a real
    // position.
    if (v.sqrMagnitude() < kSameSquared) {
        m_setupPoint = {0.f, 0.f};
        return;
    }
    int pixel = CurrentPackage().pixel;
    // Only x comes from the caller; the height is the rest height of the current ball type.
    m_setupPoint = {clampSetupX(v.x, pixel), GetPosition(pixel).y};
}

void BallData::setUseItem(bool v) {
    // Listeners hear changes only, so Launch can clear the flag each time without a needless
    // event.
    if (v == m_useItem) return;
    m_useItem = v;
    itemEvent.Invoke(v);
}

void BallData::showWaitText() {
    SpriteText* text = waitText.get();
    if (!text) return;
    const BallPackage& pack = CurrentPackage();
    // Until a point is chosen the text hangs over the default start position.
    Vector2 p = m_setupPoint.sqrMagnitude() < kSameSquared ? GetPosition(pack.pixel) : m_setupPoint;
    // With a radius of 0.24 the text sits 0.12 + 0.25 = 0.37 above the point.
    text->transform()->SetPosition({p.x, p.y + pack.radius * 0.5f + 0.25f, 0.f});
}

void BallData::setWaitCount(int v) {
    // Done before the equality test, so the text follows a moved setup point even when the number
    // stays the same.
    showWaitText();
    if (v == m_waitCount) return;
    SpriteText* text = waitText.get();
    if (text) {
        // The text is switched only when the count reaches or leaves zero; changes in between just
        // rewrite the number.
        if (v == 0)
            text->gameObject()->SetActive(false);
        else if (m_waitCount == 0)
            text->gameObject()->SetActive(true);
    }
    // The cap matters after a recall: a ball that was already home reaches END a second time and
    // adds its power again.
    m_waitCount = std::min(v, totalPower);
    if (text && m_waitCount != 0) text->SetText(m_waitCount, 0, 1.f, 7);
}

// ---- pool -------------------------------------------------------------------------------------------------

engine::Transform* BallData::container() {
    // Made on first need, and again if the earlier parent is gone.
    if (!parent) {
        engine::GameObject* balls = engine::GameObject::Create("Balls");
        balls->transform()->SetPosition({0, 0, 0});
        parent = balls->transform();
    }
    return parent.get();
}

std::shared_ptr<engine::Sprite> BallData::currentSprite() {
    AddressableManager* am = AddressableManager::Instance();
    return am ? am->GetSprite("Sprite/Ball/" + CurrentPackage().spriteName + ".png") : nullptr;
}

void BallData::applyType(BallController* ball, const BallPackage& pack, int type,
                         const std::shared_ptr<engine::Sprite>& sprite) {
    // The collider is scaled from the package radius by its own factor, so its size can differ
    // from the picture's.
    if (auto* c = ball->GetComponent<engine::CircleCollider2D>()) c->SetRadius(pack.radius * kColliderScale);
    ball->SetSprite(sprite);
    ball->id = type;
    // Called directly because setPower does nothing when the power is unchanged, as it usually is
    // on a change of type.
    ball->refreshColor();
}

// Fills the pool up to MaxCount at one point. If a template gives no ball it stops there, and the
// balls made so far stay usable.
void BallData::create(Vector2 pos) {
    engine::Transform* box = container();
    const BallPackage& pack = CurrentPackage();
    auto sprite = currentSprite();
    AddressableManager* am = AddressableManager::Instance();
    if (!am) return;
    UserManager* user = UserManager::Instance();
    const int type = user ? user->BallType() : pack.id;
    for (int i = 0; i < MaxCount; ++i) {
        engine::GameObject* go = am->Instantiate(ballTemplate, box);
        BallController* ball = go ? go->GetComponent<BallController>() : nullptr;
        if (!ball) {
            engine::Log::Error("BallData - template {0} gave no ball; pool left with {1} balls", ballTemplate,
                               i);
            if (go) engine::Object::Destroy(go);
            return;
        }
        // Each ball lies 0.001 deeper than the one before, which gives the stacked sprites a fixed
        // order; placing them later keeps this z.
        go->transform()->SetPosition({pos.x, pos.y, static_cast<float>(i) * 0.001f});
        applyType(ball, pack, type, sprite);
        pool.emplace_back(ball);
        // Keyed by the game object's id, so a ball can be found from its object without a
        // component lookup.
        m_byInstance[go->GetInstanceID()] = ball;
    }
}

BallController* BallData::Find(int instanceID) const {
    auto it = m_byInstance.find(instanceID);
    return it == m_byInstance.end() ? nullptr : it->second.get();
}

void BallData::OnDestroy() {
    m_byInstance.clear();
}

// ---- counting and gathering
// ----------------------------------------------------------------------------------

void BallData::Use(Vector2 pos) {
    StartCoroutine(usingRoutine(pos));
}

InGameScene* BallData::screen() {
    // The search runs only while no screen is held; passing true is meant to reach one that is
    // switched off.
    if (!uiScreen) uiScreen = engine::FindObjectOfType<InGameScene>(true);
    return uiScreen.get();
}

// Decides how the volley is announced. Outside turn 1 the count is set directly and without the
// stack bonus. On turn 1 the opening bonuses are shown one at a time, and isOpeningEvent makes
// sure that happens only once.
engine::Routine BallData::usingRoutine(Vector2 pos) {
    GameScene* scene = GameScene::Instance();
    if (!scene || scene->turn() != 1) {
        use(pos, multipCount, 1.0f);
        co_await engine::NextFrame{};
        co_return;
    }
    auto off = [this](int index) {
        if (InGameScene* ui = screen()) ui->ActiveBonusUI(index, false);
    };
    if (stackValue > 1.f && isOpeningEvent) {
        // With 50 balls, a stack of 1.5 and a multiplier count of 2, the first step shows 75 and
        // the second 2.6 x 50 x 1.5 = 195, so the player sees each bonus act in turn.
        co_await bonusStep(0, pos, 1, stackValue);
        off(0);
        if (multipCount > 1) co_await bonusStep(1, pos, multipCount, stackValue);
        off(1);
        isOpeningEvent = false;
        co_await engine::NextFrame{};
        co_return;
    }
    if (multipCount > 1 && isOpeningEvent) {
        co_await bonusStep(1, pos, multipCount, stackValue);
        off(1);
        isOpeningEvent = false;
        co_await engine::NextFrame{};
        co_return;
    }
    // Once the opening is over, a repeated call, as after a change of ball type, goes straight to
    // the full total.
    use(pos, multipCount, stackValue);
    co_await engine::NextFrame{};
}

// Shows the bonus panel, applies the count and holds for one second in all. The caller hides the
// panel afterwards.
engine::Routine BallData::bonusStep(int index, Vector2 pos, int t_multipCount, float m_stackValue) {
    if (InGameScene* ui = screen()) ui->ActiveBonusUI(index, true);
    use(pos, t_multipCount, m_stackValue);
    co_await engine::WaitForSeconds(0.5f);
    co_await engine::WaitForSeconds(0.5f);
}

// Turns the counts into a total, announces a change and deals the total out to the pool.
void BallData::use(Vector2 pos, int t_multipCount, float m_stackValue) {
    if (pool.empty()) create(pos);
    float m = getMultipValue(t_multipCount);
    int n = addCount + baseCount;
    // With 10 balls and a factor of 2.6 the total is 26; with the item in use it is 2.6 x 30 + 10
    // = 88. An exact half rounds to the even number in the default rounding mode.
    int count = m_useItem
                    ? static_cast<int>(std::nearbyint(m * static_cast<float>(3 * n) * m_stackValue)) + 10
                    : static_cast<int>(std::nearbyint(m * static_cast<float>(n) * m_stackValue));

    // A total of 0 means nothing was counted before, so the first fill stays quiet. A repeat with
    // the same total is quiet too.
    if (totalPower != 0 && totalPower != count && (m_stackValue > 1.f || t_multipCount > 1 || m_useItem)) {
        // Only a gain gets a number; the particles and the sound accompany a drop as well.
        if (count > totalPower)
            if (AddText* t = addText.get()) {
                t->transform()->SetPosition({pos.x, pos.y + 0.5f, 0.f});
                t->gameObject()->SetActive(true);
                t->SetText(count - totalPower);
            }
        if (engine::GameObject* fx =
                GameParticleManager::ShowParticle(GameParticleManager::Type::ITEM, pos.x, pos.y, "2", 0)) {
            if (engine::Transform* ballChild = fx->transform()->Find("Ball"))
                if (auto* ps = ballChild->gameObject()->GetComponent<engine::ParticleSystem>())
                    if (auto s = currentSprite()) ps->sprite = s;
        }
        if (AudioManager* audio = AudioManager::Instance()) audio->Play("Item_Add_Ball");
        UIBlind::ShowWithTimer(0.f, 60);
    }
    // Has to come before setWaitCount, which would otherwise cap the new count at the old total.
    totalPower = count;
    setWaitCount(count);

    int index = 0;
    auto place = [&](BallController* b, bool active, int power) {
        engine::Vector3 p = b->transform()->position();
        // z is kept, so the depth steps given in create survive.
        if (active) b->transform()->SetPosition({pos.x, pos.y, p.z});
        b->gameObject()->SetActive(active);
        // A ball left out of a smaller volley missed the IDLE that readied the others and still
        // holds the END of the volley before; it would never leave the launch point.
        if (active && b->status() != BallController::Status::IDLE) b->reset();
        b->setPower(power);
    };
    // More balls than the pool holds are expressed as power. If MaxCount were 50, a total of 120
    // would give q = 2 and extra = 20: 20 balls of power 3 and 30 of power 2, which is 120 again.
    if (count > MaxCount) {
        int q = count / MaxCount;
        int extra = count - MaxCount * q;
        for (auto& w : pool)
            if (BallController* b = w.get()) place(b, true, q + (index++ < extra ? 1 : 0));
    } else if (count >= 1) {
        // One ball per point: the first balls up to the count are active with power 1, the rest
        // are switched off.
        for (auto& w : pool)
            if (BallController* b = w.get()) place(b, index++ < count, 1);
    } else {
        for (auto& w : pool)
            if (BallController* b = w.get()) place(b, false, 1);
    }
    index = 0;
    // The balls lie on top of each other, so one picture is enough while they wait. LAUNCH turns
    // the renderer of each ball on again as it leaves.
    for (auto& w : pool)
        if (BallController* b = w.get()) b->activeRenderer(index++ == 0);
}

// ---- launching
// ------------------------------------------------------------------------------------------------

void BallData::Launch(engine::Vector3 direction) {
    setUseItem(false);
    // Hides the number; it builds up again as balls come home. The multiplier reset next has
    // already gone into the powers dealt out by use.
    setWaitCount(0);
    multipCount = 1;
    StopCoroutine(launchRoutine);
    // A watcher left from an earlier volley would report on this one; CheckStatus has to be called
    // to start a new one.
    StopCoroutine(checkStatusRoutine);
    launchRoutine = StartCoroutine(launch(direction));
}

engine::Routine BallData::launch(engine::Vector3 direction) {
    // The length of the direction scales the push, so it should be a unit vector for the balls to
    // get the full ball speed.
    Vector2 force = Vector2{direction.x, direction.y} * static_cast<float>(StageData::BallSpeed());
    // The pool is indexed afresh after each wait, so a change to it between two launches does not
    // leave a stale iterator.
    for (size_t i = 0; i < pool.size(); ++i) {
        BallController* b = pool[i].get();
        // Inactive balls are passed over without a wait, so they leave no gap in the stream.
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        b->launchMovementStart(force);
        co_await engine::WaitForSeconds(StageData::Frame);
    }
    launchRoutine = {};
}

// Balls not yet pushed stay IDLE at the start; those already flying carry on.
void BallData::StopLaunch() {
    StopCoroutine(launchRoutine);
    launchRoutine = {};
}

void BallData::StopAll() {
    StopLaunch();
    StopCoroutine(checkStatusRoutine);
    checkStatusRoutine = {};
}

void BallData::CheckStatus() {
    StopCoroutine(checkStatusRoutine);
    checkStatusRoutine = StartCoroutine(checkStatus());
}

// Polls the active balls twice a second, so the end of a volley can be noticed up to half a second
// late. A pass that finds no active ball also counts as finished.
engine::Routine BallData::checkStatus() {
    isEnd = false;
    // The highest value stands for "launch still going on", so a reader testing for few balls in
    // flight is not misled before all have left.
    launchCount = INT_MAX;
    size_t shownIndex = 0;
    while (true) {
        bool allBack = true, anyIdle = false, found = false;
        int flying = 0;
        for (size_t i = 0; i < pool.size(); ++i) {
            BallController* b = pool[i].get();
            if (!b || !b->gameObject()->activeInHierarchy()) continue;
            switch (b->status()) {
                case BallController::Status::END:
                    // The first ball home draws for all of them.
                    b->activeRenderer(!found);
                    if (!found) shownIndex = i;
                    found = true;
                    break;
                case BallController::Status::IDLE:
                    anyIdle = true;
                    allBack = false;
                    break;
                case BallController::Status::LAUNCH:
                    ++flying;
                    allBack = false;
                    break;
                // Balls gliding home hold up the end but are no longer counted as flying.
                default:
                    allBack = false;
                    break;
            }
        }
        launchCount = anyIdle ? INT_MAX : flying;
        if (allBack) break;
        co_await engine::WaitForSeconds(0.5f);
    }
    BallController* shown = shownIndex < pool.size() ? pool[shownIndex].get() : nullptr;
    // Landing bounce of the ball that shows.
    engine::Transform* sprite = shown ? shown->spriteTransform() : nullptr;
    if (sprite) {
        sprite->SetLocalRotation(0.f);
        sprite->SetLocalScale({1, 1, 1});
    }
    co_await engine::NextFrame{};
    // Scales the sideways and upward shift to the ball: a pixel of 24 gives 0.12.
    const float s = static_cast<float>(CurrentPackage().pixel) * 0.005f;
    auto step = [&](float dScale, float dx, float dy) {
        if (!sprite) return;
        engine::Vector3 sc = sprite->localScale();
        sprite->SetLocalScale({sc.x, sc.y + dScale, sc.z});
        sprite->SetLocalPosition(sprite->localPosition() + engine::Vector3{dx, dy, 0.f});
    };
    // Three frames stretch the height from 1 to 1.15, and four then squeeze it to 0.95, one step
    // past the start, before it is put back to 1.
    for (int i = 0; i < 3; ++i) {
        step(0.05f, -0.025f * s, 0.05f * s);
        co_await engine::NextFrame{};
    }
    for (int i = 0; i < 4; ++i) {
        step(-0.05f, 0.025f * s, -0.05f * s);
        co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};
    if (sprite && shown && shown->spriteTransform() == sprite) {
        sprite->SetLocalScale({1, 1, 1});
        sprite->SetLocalPosition({0, 0, 0});
    }
    // Raised only after the bounce, so whoever waits for it does not move on while the sprite is
    // still deformed.
    isEnd = true;
    launchCount = 0;
    checkStatusRoutine = {};
}

void BallData::Recall(Vector2 target) {
    for (auto& w : pool) {
        BallController* b = w.get();
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        // CLEAN comes first so that the collider is off before the glide starts. Idle and parked
        // balls are sent as well, and the landing point is not reported to the scene as it is in
        // takeBack.
        b->setStatus(BallController::Status::CLEAN);
        b->cleanMovementStart(target);
    }
}

// ---- ball type
// ---------------------------------------------------------------------------------------------------

void BallData::ChangeType(int index) {
    UserManager* user = UserManager::Instance();
    if (!user || index == user->BallType()) return;
    // Has to come before CurrentPackage, which reads the type from the user.
    user->SetBallType(index);
    const BallPackage& pack = CurrentPackage();
    bool set = m_setupPoint.sqrMagnitude() >= kSameSquared;
    // The old x is clamped again because a larger ball needs more room at the sides. An unset
    // point uses the centre and stays unset.
    float x0 = clampSetupX(set ? m_setupPoint.x : DefultCenterPosition(), pack.pixel);
    float y0 = GetPosition(pack.pixel).y;
    if (set) setSetupPoint({x0, y0});
    if (!pool.empty()) {
        auto sprite = currentSprite();
        for (auto& w : pool)
            if (BallController* b = w.get()) applyType(b, pack, index, sprite);
        // Places the balls at the new height and counts them again; with the same counts the total
        // does not change, so no bonus effect plays.
        StartCoroutine(usingRoutine({x0, y0}));
    } else {
        create({x0, y0});
    }
    // Sent last, when the pool already wears the new sprite, radius and colour.
    change.Invoke(index);
}
