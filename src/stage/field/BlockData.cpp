/*
 * Keeps the registry of the stage's blocks and runs what concerns the field as a whole: creating
 * blocks, choosing hit-point pictures, passing on a turn change, finding targets in a range and
 * the kill wave. The pool, the enabled and disabled lists and the status machine live in one
 * static FieldState, while templates, pictures and colour tables belong to the scene component
 * found through instance. Awake empties the shared state, so it has to run before blocks are
 * created. Work on many blocks goes through forEachBlock, and each callback filters for itself.
 */
#include "stage/field/BlockData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

#include "app/AddressableManager.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "profile/Parse.h"
#include "stage/GameScene.h"
#include "stage/blocks/BlockController.h"
#include "stage/field/Map.h"
#include "ui/AudioManager.h"
#include "ui/UIBlind.h"

using engine::Vector2;
using engine::Weak;

namespace {
// The references are weak, so a destroyed block reads as null and readers must check for it.
// enabled and disabled are keyed by block id, and layerMast is 0 until it has been worked out.
struct FieldState {
    std::vector<Weak<BlockController>> pool;
    StateMachine<BlockStatus> machine;
    std::map<int, std::vector<Weak<BlockController>>> enabled, disabled;
    Weak<BlockData> instance;
    int layerMast = 0;
};
FieldState& field() {
    static FieldState s;
    return s;
}

// Visits live blocks in the order they were registered, enabled or not. A block created during the
// pass is not visited, and one destroyed during it is skipped, because each weak reference is read
// just before its call.
template <class F>
void forEachBlock(F&& f) {
    // Copy: a callback may create blocks (and so grow the registry).
    auto pool = field().pool;
    for (auto& w : pool)
        if (BlockController* b = w.get()) f(b);
}
bool enabledBlock(BlockController* b) {
    return b->enabled() && b->gameObject()->activeInHierarchy();
}
}  // namespace

std::vector<Weak<BlockController>>& BlockData::Pool() {
    return field().pool;
}
StateMachine<BlockStatus>& BlockData::GetStateMachine() {
    return field().machine;
}
std::map<int, std::vector<Weak<BlockController>>>& BlockData::enablePool() {
    return field().enabled;
}
std::map<int, std::vector<Weak<BlockController>>>& BlockData::disablePool() {
    return field().disabled;
}

BlockData* BlockData::instance() {
    if (BlockData* b = field().instance.get()) return b;
    // While the scene has no field the search repeats on each call, since a null result leaves the
    // cache empty.
    BlockData* found = engine::FindObjectOfType<BlockData>();
    field().instance = found;
    return found;
}

// ---- creation and life ---------------------------------------------------------------------------

void BlockData::Awake() {
    // The state is static and outlives a scene, so the previous field's lists and counters are
    // dropped here. Zeroing layerMast makes the next range query build the mask again.
    auto& f = field();
    f.pool.clear();
    f.enabled.clear();
    f.disabled.clear();
    f.machine.Clear();
    f.machine.add(BlockStatus::IDLE, true);
    f.machine.add(BlockStatus::CLEAN, true);
    f.machine.add(BlockStatus::END, false);
    f.instance = this;
    f.layerMast = 0;
    TotalCount = 0;
    MaxHeight = 0.f;
    NormalBreakCount = SpecialBreakCount = ItemBreakCount = 0;
}

void BlockData::OnEnable() {
    if (GameScene* scene = GameScene::Instance()) {
        // The handlers capture this, so they are added with this as their owner, and OnDisable
        // removes them by the same owner.
        scene->OnChangeTurn.Add([this](int turn, bool isUndo) { changeTurnEvent(turn, isUndo); }, this);
        scene->OnChangeStatus.Add([this](GameStatus s) { changeStatusEvent(s); }, this);
    }
}

void BlockData::OnDisable() {
    if (GameScene* scene = GameScene::Instance()) {
        scene->OnChangeTurn.RemoveAll(this);
        scene->OnChangeStatus.RemoveAll(this);
    }
}

void BlockData::OnDestroy() {
    // Cleared only while it still points here: a newer field may have entered itself in Awake and
    // must keep its place.
    if (field().instance.get() == this) field().instance.reset();
}

engine::Transform* BlockData::parent() {
    if (!m_parent) {
        engine::GameObject* p = engine::GameObject::Create("Blocks");
        p->transform()->SetPosition({0, 0, 0});
        m_parent = p;
    }
    return m_parent->transform();
}

void BlockData::AddTemplate(const std::string& address) {
    // An address that is not a whole number is stored under kind 0, so Create finds it only when
    // asked for id 0.
    auto id = Parse::TryInt(address);
    templateList.push_back({id ? *id : 0, address});
}

void BlockData::AddSprite(const std::string& name, std::shared_ptr<engine::Sprite> sprite) {
    // The kind is the part before the first underscore: "1001_3" goes to 1001, and a name without
    // one is read whole. The order of calls matters, since GetSprite uses the position in the list
    // as the picture index.
    auto id = Parse::TryInt(name.substr(0, name.find('_')));
    int kind = id ? *id : 0;
    for (auto& p : spriteList)
        if (p.id == kind) {
            p.list.push_back(std::move(sprite));
            return;
        }
    spriteList.push_back({kind, {std::move(sprite)}});
}

// Each failure is logged and gives null, so a caller must be ready for an empty cell. On success
// the block is already in the pool, and counted if isBlock is set, before setPosition runs.
engine::GameObject* BlockData::Create(int x, int y, int id) {
    BlockData* self = instance();
    if (!self) {
        engine::Log::Error("BlockData - no block field in the scene; block {0} not created", id);
        return nullptr;
    }
    const TemplatePackage* pack = nullptr;
    for (const auto& t : self->templateList)
        if (t.id == id) {
            pack = &t;
            break;
        }
    if (!pack) {
        engine::Log::Error("BlockData - kind {0} has no template; cell ({1}, {2}) left empty", id, x, y);
        return nullptr;
    }
    AddressableManager* am = AddressableManager::Instance();
    engine::GameObject* go = am ? am->Instantiate(pack->address, self->parent()) : nullptr;
    BlockController* block = go ? go->GetComponent<BlockController>() : nullptr;
    if (!block) {
        engine::Log::Error("BlockData - template {0} gave no block", pack->address);
        // The object exists but has no BlockController, so it is removed rather than left in the
        // field unregistered.
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    field().pool.emplace_back(block);
    go->transform()->SetLocalRotation(0.f);
    go->transform()->SetPosition({0, 0, 0});
    if (block->isBlock) ++TotalCount;
    block->setPosition({x, y});
    return go;
}

// Adopts blocks that are in the scene but not in the pool, and passes over known ones so that none
// is listed twice. TotalCount is then recounted from zero, because Create's increments do not
// cover adopted blocks.
void BlockData::Restore(bool /*isCorrection*/) {
    auto& pool = field().pool;
    for (BlockController* b : engine::FindObjectsOfType<BlockController>(true)) {
        bool known = std::any_of(pool.begin(), pool.end(),
                                 [b](const Weak<BlockController>& w) { return w.get() == b; });
        if (!known) pool.emplace_back(b);
    }
    TotalCount = 0;
    forEachBlock([](BlockController* b) {
        if (b->isBlock) ++TotalCount;
        b->setPosition(b->position());
    });
}

BlockController* BlockData::Find(int x, int y) {
    // Gives the first match in pool order without looking at whether it is enabled, so a
    // switched-off block can still answer for its cell.
    for (auto& w : field().pool)
        if (BlockController* b = w.get(); b && b->position() == Point{x, y}) return b;
    return nullptr;
}

void BlockData::Apply(GameStatus status) {
    forEachBlock([status](BlockController* b) { b->apply(status); });
}

int BlockData::maxHp() {
    BlockData* self = instance();
    return self ? self->m_maxHp : 0;
}

void BlockData::ChangeMax() {
    BlockData* self = instance();
    if (!self) return;
    // Stays 0 when no enabled, active block is left; GetSpriteIndex handles that case without
    // dividing.
    int best = 0;
    forEachBlock([&](BlockController* b) {
        if (b->isBlock && b->isActive && enabledBlock(b)) best = std::max(best, b->hp());
    });
    self->m_maxHp = best;
}

// MaxHeight is one above the highest row: a top block at y 11 gives 12, and an empty field gives
// 1. Disabled blocks count here, whereas ChangeEvent looks at enabled ones only.
void BlockData::Setup() {
    int top = 0;
    forEachBlock([&](BlockController* b) {
        b->setup();
        if (b->isBlock) top = std::max(top, b->position().y);
    });
    MaxHeight = static_cast<float>(top + 1);
}

void BlockData::ChangeEvent() {
    // Comes before the pass because GetSpriteIndex measures hit points against this maximum, so
    // pictures chosen during the pass already use the new scale.
    ChangeMax();
    int top = 0;
    forEachBlock([&](BlockController* b) {
        b->setStatus(BlockStatus::IDLE);
        if (b->isBlock && enabledBlock(b)) {
            b->changeSprite();
            top = std::max(top, b->position().y);
        }
    });
    MaxHeight = static_cast<float>(top + 1);
}

void BlockData::StopAll() {
    if (BlockData* self = instance()) {
        self->StopCoroutine(self->m_idleRoutine);
        self->StopCoroutine(self->m_cleanRoutine);
    }
    forEachBlock([](BlockController* b) {
        // Only blocks that are inactive in the hierarchy have their routines stopped; active ones
        // carry on.
        if (!b->gameObject()->activeInHierarchy()) b->StopAllCoroutines();
    });
}

float BlockData::GetMinHeight() {
    // With no enabled block the result stays FLT_MAX, so an empty field compares as higher than
    // any row.
    float lowest = FLT_MAX;
    forEachBlock([&](BlockController* b) {
        if (b->isBlock && enabledBlock(b)) lowest = std::min(lowest, static_cast<float>(b->minHeight()));
    });
    return lowest;
}

bool BlockData::IsFixBlock() {
    bool found = false;
    forEachBlock([&](BlockController* b) {
        // A FIX block counts at once, a CHAIN only while it is locked. changeTurnEvent uses the
        // answer to choose how the downward step is set.
        if (b->isBlock && b->isActive && enabledBlock(b) && (b->id == FIX || (b->id == CHAIN && b->isLock())))
            found = true;
    });
    return found;
}

// ---- field status routines ---------------------------------------------------------------------------

void BlockData::StartUpdate(BlockStatus status) {
    auto& machine = field().machine;
    // The status is switched even when there is no field; only the routine needs one. The old
    // routine is stopped before its successor starts, so repeated calls do not leave two waits
    // that would both fire checkEvent.
    machine.active(status);
    BlockData* self = instance();
    if (!self || !machine.main() || !machine.main()->isUsingRoutine()) return;
    if (status == BlockStatus::CLEAN) {
        self->StopCoroutine(self->m_cleanRoutine);
        self->m_cleanRoutine = self->StartCoroutine(self->cleanRoutine());
    } else if (status == BlockStatus::IDLE) {
        self->StopCoroutine(self->m_idleRoutine);
        self->m_idleRoutine = self->StartCoroutine(self->idleRoutine());
    }
}

// Waits until every enabled block has reached END, looking each half second, then fires
// checkEvent. If that is already so at the start, it finishes without waiting.
engine::Routine BlockData::cleanRoutine() {
    auto& machine = field().machine;
    if (machine.main()) machine.main()->setIsChecking(true);
    auto moving = [] {
        bool any = false;
        forEachBlock([&](BlockController* b) {
            if (enabledBlock(b) && b->status() != BlockStatus::END) any = true;
        });
        return any;
    };
    while (moving()) co_await engine::WaitForSeconds(0.5f);
    // main is read again because the status may have changed during the wait; the event fired is
    // that of the status current now.
    if (State<BlockStatus>* s = machine.main()) {
        s->setIsChecking(false);
        if (s->checkEvent) s->checkEvent();
    }
}

// Works like cleanRoutine but waits for the field to be empty: enabled objects that are not blocks
// do not hold it up, and a block's status plays no part.
engine::Routine BlockData::idleRoutine() {
    auto& machine = field().machine;
    if (machine.main()) machine.main()->setIsChecking(true);
    auto anyBlock = [] {
        bool any = false;
        forEachBlock([&](BlockController* b) {
            if (b->isBlock && enabledBlock(b)) any = true;
        });
        return any;
    };
    while (anyBlock()) co_await engine::WaitForSeconds(0.5f);
    if (State<BlockStatus>* s = machine.main()) {
        s->setIsChecking(false);
        if (s->checkEvent) s->checkEvent();
    }
}

// ---- turn change ------------------------------------------------------------------------------------

void BlockData::changeTurnEvent(int turn, bool isUndo) {
    // Three passes in a fixed order: the enabled blocks first lose last turn's step, then get a
    // new one, and only then run changeTurn. Merged into one loop, a block would act before the
    // steps of those after it were set.
    forEachBlock([](BlockController* b) {
        if (enabledBlock(b)) b->downValue = INT_MAX;
    });
    bool fix = IsFixBlock();
    GameScene* scene = GameScene::Instance();
    int max = scene ? scene->m_downLineStep : 1;
    if (max > 1)
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play("Stage_DownLine", true, 0.1f, false, 0.5f, false);
    bool bonus = scene && scene->m_type == ContentsType::Bonus;
    // Without fixed blocks, and in a bonus stage even with them, each enabled block takes the full
    // step; otherwise settingDownValue decides block by block.
    forEachBlock([&](BlockController* b) {
        if (!enabledBlock(b)) return;
        if (!fix || bonus)
            b->downValue = max;
        else
            b->settingDownValue(max);
    });
    forEachBlock([&](BlockController* b) {
        if (enabledBlock(b)) b->changeTurn(turn, isUndo);
    });
    // The break counts start again each turn, after the blocks have handled the change; KeepEvent
    // adds to the first two.
    NormalBreakCount = SpecialBreakCount = ItemBreakCount = 0;
}

void BlockData::changeStatusEvent(GameStatus status) {
    if (status != GameStatus::IDLE) return;
    forEachBlock([](BlockController* b) { b->setPosition(b->position()); });
}

// ---- pictures and colours --------------------------------------------------------------------------

int BlockData::GetSpriteIndex(int hp) {
    // The index grows with the share of the field's maximum: with a maximum of 100, 5 points give
    // 0, 30 give 1, 85 give 4 and 99 give 6. Index 7 is kept for a block exactly at the maximum.
    // With a maximum of 0 there is no division, and points other than 0 give 6.
    int max = maxHp();
    if (hp == max) return 7;
    float f = max != 0 ? static_cast<float>(hp) / static_cast<float>(max) : 1.f;
    if (f < 0.1f) return 0;
    if (f < 0.35f) return 1;
    if (f < 0.6f) return 2;
    if (f < 0.8f) return 3;
    if (f < 0.9f) return 4;
    if (f < 0.98f) return 5;
    return 6;
}

std::shared_ptr<engine::Sprite> BlockData::GetSprite(int hp, int id) {
    BlockData* self = instance();
    if (!self) return nullptr;
    // Kinds from TRIANGLE_BOTTOM_LEFT to CIRCLE each have their own package, and the second group
    // shares the DEFULT one. Other kinds get null without a log line, unlike a missing picture,
    // which is logged.
    int package = 0;
    if (id >= TRIANGLE_BOTTOM_LEFT && id <= CIRCLE)
        package = id;
    else if (IsMiniKind(id) || id == DEFULT || IsLockKind(id) || (id >= OPEN_01 && id <= OPEN_09) ||
             id == CHAIN || id == FIX)
        package = DEFULT;
    else
        return nullptr;  // the kind keeps its own picture
    const SpritePackage* found = nullptr;
    for (const auto& p : self->spriteList)
        if (p.id == package) found = &p;  // the last package of the kind
    int index = GetSpriteIndex(hp);
    if (!found || index >= static_cast<int>(found->list.size())) {
        engine::Log::Error("BlockData - picture package {0} lacks picture {1}", package, index);
        return nullptr;
    }
    return found->list[static_cast<size_t>(index)];
}

void BlockData::loadColorTables() {
    // Set before the early return, so the entries are scanned at most once per component and not
    // on each lookup.
    m_colorTablesLoaded = true;
    AddressableManager* am = AddressableManager::Instance();
    if (!am) return;
    auto& store = engine::Application::Get().assets();
    for (const auto& e : store.entries()) {
        if (e.address.find("ColorTable/Block") == std::string::npos) continue;
        auto asset = am->GetObject<engine::JsonAsset>(e.address);
        if (!asset) continue;
        // A key that is missing or not a string gives white, so a partial table still yields three
        // colours.
        auto colour = [&](const char* key) {
            engine::Color c = engine::Color::white();
            if (auto it = asset->data.find(key); it != asset->data.end() && it->is_string())
                engine::Color::TryParseHtml(it->get<std::string>().c_str(), c);
            return c;
        };
        defultColorTables[asset->name] = {colour("line"), colour("hit_01"), colour("hit_02")};
    }
}

const DefultColorTable* BlockData::GetParticleColorTable(int id, int index) {
    BlockData* self = instance();
    if (!self) return nullptr;
    if (!self->m_colorTablesLoaded) self->loadColorTables();
    // The key has to equal an asset's name, so one-digit indexes get a leading zero: id 1100 with
    // index 3 looks up "1100_ParticleColor_03", and index 12 ends in "_12".
    std::string key =
        engine::Format("{0}_ParticleColor_{1}", id, (index < 10 ? "0" : "") + std::to_string(index));
    auto it = self->defultColorTables.find(key);
    return it == self->defultColorTables.end() ? nullptr : &it->second;
}

void BlockData::SetActiveReport(BlockController* block, bool active) {
    // The two references point into different maps, so creating a missing list in one cannot
    // disturb the other. Erasing from one and adding to the other only if absent keeps a block
    // listed once, even if the same state is reported twice. This relies on the block's id staying
    // the same between reports.
    auto& to = (active ? field().enabled : field().disabled)[block->id];
    auto& from = (active ? field().disabled : field().enabled)[block->id];
    from.erase(std::remove_if(from.begin(), from.end(),
                              [block](const Weak<BlockController>& w) { return w.get() == block; }),
               from.end());
    if (std::none_of(to.begin(), to.end(),
                     [block](const Weak<BlockController>& w) { return w.get() == block; }))
        to.emplace_back(block);
}

// ---- range queries -------------------------------------------------------------------------------------

int BlockData::layerMast() {
    auto& f = field();
    // The layer names are looked up once and the mask is kept; 0 stands for not yet worked out.
    if (f.layerMast == 0)
        f.layerMast = engine::LayerMask::GetMask({"Block", "Defult", "Object", "Trigger_Block"});
    return f.layerMast;
}

float BlockData::DefultSize() {
    GameScene* scene = GameScene::Instance();
    if (scene && (scene->m_type == ContentsType::Bonus || scene->m_type == ContentsType::Line))
        return Map::Bigger::Size;
    return Map::Defult::Size;
}

Vector2 BlockData::GetPosition(int x, int y, int size) {
    float d = DefultSize();
    // Cell (0, 0) has its centre half a cell in from MinPoint. A larger block is addressed by its
    // upper-left cell: size 2 moves the centre half a cell right and down, size 3 a whole cell
    // each way.
    Vector2 c{Map::MinPoint.x + d / 2.f + d * static_cast<float>(x),
              Map::MinPoint.y + d / 2.f + d * static_cast<float>(y)};
    if (size > 1) {
        c.x += d * static_cast<float>(size - 1) / 2.f;
        c.y -= d * static_cast<float>(size - 1) / 2.f;
    }
    return c;
}

std::map<int, BlockController*> BlockData::GetTargets(BlockController* self, RangeType range,
                                                      bool isIncludeLock, const std::vector<int>& exclude) {
    // Keyed by instance id, so a block hit through several colliders, or by both rays of CROSS,
    // appears once. A null self gives an empty map.
    std::map<int, BlockController*> out;
    if (!self) return out;
    auto excluded = [&](BlockController* b) {
        return std::find(exclude.begin(), exclude.end(), static_cast<int>(b->id)) != exclude.end();
    };
    // The rays and RANDOM_03 accept only objects with isBlock set. AROUND has its own test without
    // that condition, so it can also return other objects that carry a BlockController.
    auto rayPass = [&](BlockController* b) {
        return b && b != self && b->isBlock && (isIncludeLock || !b->isLock()) && !excluded(b);
    };
    auto blockOf = [](engine::Collider2D* c) { return c ? c->GetComponent<BlockController>() : nullptr; };
    Vector2 p = self->transform()->position();
    const int mask = layerMast();

    auto addRay = [&](Vector2 origin, Vector2 dir, float length) {
        for (const auto& hit : engine::Physics2D::RaycastAll(origin, dir, length, mask)) {
            BlockController* b = blockOf(hit.collider);
            if (rayPass(b)) out.emplace(b->gameObject()->GetInstanceID(), b);
        }
    };
    switch (range) {
        case RangeType::WIDTH:
            addRay({0.f, p.y}, {1.f, 0.f}, 20.f);
            break;
        case RangeType::HEIGHT:
            addRay({p.x, 0.f}, {0.f, 1.f}, 30.f);
            break;
        case RangeType::CROSS:
            addRay({0.f, p.y}, {1.f, 0.f}, 20.f);
            addRay({p.x, 0.f}, {0.f, 1.f}, 30.f);
            break;
        case RangeType::AROUND: {
            // The box reaches a quarter cell past the block on each side: size 1 gives 1.5 cells,
            // ending 0.75 from the centre, and size 2 gives 2.5, ending 1.25 from it. That touches
            // the adjoining cells but not those beyond.
            float side = (static_cast<float>(self->size) + 0.5f) * DefultSize();
            for (engine::Collider2D* c : engine::Physics2D::OverlapBoxAll(p, {side, side}, 0.f, mask)) {
                BlockController* b = blockOf(c);
                if (b && b != self && (isIncludeLock || !b->isLock()) && !excluded(b))
                    out.emplace(b->gameObject()->GetInstanceID(), b);
            }
            break;
        }
        case RangeType::RANDOM_03: {
            std::vector<BlockController*> found;
            std::set<BlockController*> seen;
            for (engine::Collider2D* c :
                 engine::Physics2D::OverlapBoxAll(Map::FieldBoxCentre, Map::FieldBoxSize, 0.f, mask)) {
                BlockController* b = blockOf(c);
                if (!rayPass(b) || b->position().y > 9 || b->hp() < 1 || !b->isActive) continue;
                // GetRandoms picks by position in this list, so a block entered twice through two
                // colliders would have twice the chance and could use up two of the three picks.
                if (seen.insert(b).second) found.push_back(b);
            }
            // With nothing found the upper bound is -1, below the lower one, and the pick is
            // empty; with three or fewer blocks all are taken.
            std::vector<int> pick = GetRandoms(0, static_cast<int>(found.size()) - 1, 3);
            for (int i : pick)
                if (i >= 0 && i < static_cast<int>(found.size()))
                    out.emplace(found[static_cast<size_t>(i)]->gameObject()->GetInstanceID(),
                                found[static_cast<size_t>(i)]);
            break;
        }
        case RangeType::NONE:
            break;
    }
    return out;
}

std::vector<int> BlockData::GetRandoms(int min, int max, int count) {
    std::vector<int> out;
    if (max < min) return out;
    // Taking 3 from 0 to 9 draws until three different values are in. Taking 3 from 0 to 2 fails
    // this test and simply lists 0, 1, 2, so a count as large as the range or larger cannot keep
    // the loop drawing for a value that does not exist.
    if (count < max - min + 1) {
        while (static_cast<int>(out.size()) < count) {
            int v = engine::Random::Range(min, max + 1);
            if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
        }
        return out;
    }
    for (int v = min; v <= max; ++v) out.push_back(v);
    return out;
}

void BlockData::KeepEvent(int id) {
    // These kinds are not counted at all. ItemBreakCount is left alone here for the others too.
    if ((id >= RAY_WIDTH && id <= RAY_CROSS) || id == CHANGE_DIRECTION || id == ADD_BALL_01 ||
        id == ADD_BALL_02)
        return;
    bool special = id == EVEN || id == ODD || id == ON_OFF || id == OFF_ON || id == FIX || id == TARGET ||
                   (id >= BREAK_WIDTH && id <= BREAK_AROUND) || id == ROCKET || id == RUBY || id == BIG;
    if (special)
        ++SpecialBreakCount;
    else
        ++NormalBreakCount;
}

// ---- kill wave -------------------------------------------------------------------------------------------

void BlockData::AllKill(int instanceId, Vector2 position) {
    BlockData* self = instance();
    if (!self) return;
    // While another enabled TARGET block remains, the call does nothing. The given instance id is
    // left out of the search, so the target that sets this off does not block itself even if it is
    // still enabled.
    bool otherTarget = false;
    forEachBlock([&](BlockController* b) {
        if (b->id == TARGET && b->isBlock && enabledBlock(b) &&
            b->gameObject()->GetInstanceID() != instanceId)
            otherTarget = true;
    });
    if (otherTarget) return;
    // A position of exactly (0, 0) stands for no centre: the blocks go at once, with no blind, no
    // rings and no status change from here. Inactive ones are just switched off, the others die.
    if (position == Vector2{0.f, 0.f}) {
        forEachBlock([](BlockController* b) {
            if (!b->isBlock || !enabledBlock(b)) return;
            if (!b->isActive)
                b->gameObject()->SetActive(false);
            else
                b->die(true);
        });
        return;
    }
    self->StartCoroutine(self->killWave(instanceId, position));
}

engine::Routine BlockData::killWave(int /*instanceId*/, Vector2 position) {
    // The blind stays up through all the waits below and is hidden at the very end.
    UIBlind::Show(0.f);
    std::map<int, std::vector<Weak<BlockController>>> rings;
    forEachBlock([&](BlockController* b) {
        if (!b->isBlock || !enabledBlock(b)) return;
        if (!b->isActive) b->gameObject()->SetActive(false);
        Vector2 d = Vector2(b->transform()->position()) - position;
        float kx = std::fabs(d.x) / BonusDistance, ky = std::fabs(d.y) / BonusDistance;
        // The ring is the distance in BonusDistance steps cut to a whole number, so 2.7 steps
        // falls in ring 2. Blocks just switched off are filed as well, but the enabled test in the
        // next loop passes over them.
        rings[static_cast<int>(std::sqrt(kx * kx + ky * ky))].emplace_back(b);
    });
    // The map is ordered by ring, so the wave runs outwards from position. Blocks are held weakly
    // and tested again because one may be destroyed or disabled during the waits. A distance with
    // no blocks has no ring and costs no time.
    for (auto& [k, blocks] : rings) {
        for (auto& w : blocks)
            if (BlockController* b = w.get(); b && enabledBlock(b)) b->die(true);
        co_await engine::WaitForSeconds(BonusTime);
    }
    co_await engine::WaitForSeconds(0.5f);
    // Checked after the waits, so a stage that has left IDLE in the meantime is not pushed on a
    // second time.
    if (GameScene* scene = GameScene::Instance(); scene && scene->status() == GameStatus::IDLE)
        scene->changeStatus();
    UIBlind::Hide();
}
