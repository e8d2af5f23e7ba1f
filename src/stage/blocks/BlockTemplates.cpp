/*
 * Builds the objects for the block and field object kinds in code. One table pairs each kind id
 * with a builder function; Register() offers the builders to the asset store under the id as text,
 * and AddTo() announces the same ids, with the hit-point pictures, to the field. A block builder
 * follows a fixed path: baseParts() makes the collider, picture, number and flash, finish() adds
 * the controller, the builder fills in what is special to the kind, and activate() switches the
 * object on last. Field objects take a similar path through objectParts().
 */
#include "stage/blocks/BlockTemplates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "app/AddressableManager.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/blocks/BigBController.h"
#include "stage/blocks/BreakBController.h"
#include "stage/blocks/ChainBController.h"
#include "stage/blocks/DefultBController.h"
#include "stage/blocks/FixBController.h"
#include "stage/blocks/GhostBController.h"
#include "stage/blocks/HealBController.h"
#include "stage/blocks/KeyBController.h"
#include "stage/blocks/KeyLockBController.h"
#include "stage/blocks/LineBController.h"
#include "stage/blocks/MiniBController.h"
#include "stage/blocks/PoisonBController.h"
#include "stage/blocks/RocketBController.h"
#include "stage/blocks/RubyBController.h"
#include "stage/blocks/SetBController.h"
#include "stage/blocks/SwapBController.h"
#include "stage/blocks/TargetBController.h"
#include "stage/blocks/TetraBController.h"
#include "stage/effects/HitEffect.h"
#include "stage/effects/SpriteText.h"
#include "stage/field/BlockData.h"
#include "stage/field/Map.h"
#include "stage/field/TetraShapes.h"
#include "stage/objects/BallOController.h"
#include "stage/objects/BreakOController.h"
#include "stage/objects/ChangeOController.h"
#include "stage/objects/OnewayOController.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {
constexpr float kCell = Map::Defult::Size;
constexpr float kHalf = kCell * 0.5f;
/// Countdown marks of an opening block (one per line still to go, up to nine).
constexpr int kCountdownMarks = 9;

void setLayer(GameObject* go, const char* name) {
    int layer = engine::LayerMask::NameToLayer(name);
    if (layer >= 0) go->SetLayer(layer);
}

// Gives null when there is no manager, so a caller that uses the picture itself, as AddTo() does,
// has to test it.
std::shared_ptr<engine::Sprite> sprite(const std::string& address) {
    AddressableManager* am = AddressableManager::Instance();
    return am ? am->GetSprite(address) : nullptr;
}
// For 1100, own(id) gives "Block/1100.png" and own(id, "_Lock") gives "Block/1100_Lock.png".
std::string own(int id, const char* suffix = "") {
    return "Block/" + std::to_string(id) + suffix + ".png";
}

/// A short burst of shards in the block's colours: the hit flash.
engine::ParticleSystem* addHitParticles(GameObject* parent, const char* name, int count,
                                        engine::Color colour = engine::Color::white()) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.4f;
    ps->startLifetime = {0.25f, 0.45f};
    ps->startSpeed = {0.6f, 1.6f};
    ps->startSize = {0.05f, 0.11f};
    ps->startColor = colour;
    // With no steady rate and no loop, the single burst is the whole effect: `count` shards that
    // are gone after 0.45 seconds at the latest. It waits to be played because playOnAwake is off.
    ps->rateOverTime = 0.f;
    engine::ParticleSystem::Burst burst;
    burst.count = count;
    ps->bursts = {burst};
    ps->shape = engine::ParticleSystem::ShapeType::Circle;
    ps->radius = kHalf * 0.7f;
    ps->SetSortingLayerName("Effect");
    ps->sprite = sprite("Texture/Particle/square.png");
    return ps;
}

/// A picture child drawn over the block (`order` above its face); inactive when `hidden`.
GameObject* addOverlay(GameObject* block, const char* name, const std::string& address, int order,
                       bool hidden = true) {
    GameObject* go = GameObject::Create(name, block->transform());
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSortingLayerName("Block");
    // The builders use 1 for rims and range marks, 2 for locks, chains and glints, and 3 for
    // countdown digits, so a higher mark covers a lower one.
    r->SetSortingOrder(order);
    r->sprite = sprite(address);
    if (hidden) go->SetActive(false);
    return go;
}

/// The parts every block has, before its behaviour: collider, picture, number, hit flash.
struct Parts {
    GameObject* go = nullptr;
    engine::SpriteRenderer* picture = nullptr;
    engine::ParticleSystem* hit1 = nullptr;
    engine::ParticleSystem* hit2 = nullptr;
};

// `side` matters just for kinds that fall to the default case below; triangles and circles are cut
// to one cell whatever is passed. The object is left for activate() to switch on, once the builder
// has finished with it.
Parts baseParts(Transform* parent, int id, float side = kCell) {
    Parts p;
    GameObject* go = GameObject::Create(std::to_string(id), parent, false);
    p.go = go;
    go->SetTag("Block");
    setLayer(go, "Block");
    const float h = kHalf;
    Vector2 textOffset{0.f, 0.f};
    switch (id) {
        case TRIANGLE_BOTTOM_LEFT:
            // Corners run counter-clockwise in each triangle. The number moves 0.13 towards the
            // right-angled corner, since the cell's centre lies on the slanted edge.
            go->AddComponent<engine::PolygonCollider2D>()->SetPoints({{-h, -h}, {h, -h}, {-h, h}});
            textOffset = {-0.13f, -0.13f};
            break;
        case TRIANGLE_BOTTOM_RIGHT:
            go->AddComponent<engine::PolygonCollider2D>()->SetPoints({{-h, -h}, {h, -h}, {h, h}});
            textOffset = {0.13f, -0.13f};
            break;
        case TRIANGLE_TOP_RIGHT:
            go->AddComponent<engine::PolygonCollider2D>()->SetPoints({{h, -h}, {h, h}, {-h, h}});
            textOffset = {0.13f, 0.13f};
            break;
        case TRIANGLE_TOP_LEFT:
            go->AddComponent<engine::PolygonCollider2D>()->SetPoints({{-h, -h}, {h, h}, {-h, h}});
            textOffset = {-0.13f, 0.13f};
            break;
        case CIRCLE:
            go->AddComponent<engine::CircleCollider2D>()->SetRadius(h);
            break;
        default:
            // A side of 0 leaves the object without a collider, for a builder that adds its own
            // outline. BlockController::setup() gives rect a size just for box colliders.
            if (side > 0.f) go->AddComponent<engine::BoxCollider2D>()->SetSize({side, side});
            break;
    }
    GameObject* pic = GameObject::Create("Sprite", go->transform());
    p.picture = pic->AddComponent<engine::SpriteRenderer>();
    p.picture->SetSortingLayerName("Block");

    GameObject* text = GameObject::Create("Text", go->transform());
    text->transform()->SetLocalPosition({textOffset.x, textOffset.y, 0.f});
    text->AddComponent<SpriteText>()->sortingLayerName = "Block";

    GameObject* hit = GameObject::Create("HitEffect", go->transform());
    auto* effect = hit->AddComponent<HitEffect>();
    p.hit1 = addHitParticles(hit, "Hit_01", 6);
    // HitEffect gets the first burst alone; the second reaches the controller through finish(),
    // for kinds based on DefultBController.
    effect->particle = p.hit1;
    p.hit2 = addHitParticles(hit, "Hit_02", 4);
    return p;
}

/// A second flash for hits that do nothing (locked blocks): grey sparks.
void addLockedHit(GameObject* go) {
    // Call this after baseParts(), so that the ordinary flash is the earlier child.
    // BlockController::init() gathers both into hitParticles, where showHitEffect() picks by
    // index.
    GameObject* hit = GameObject::Create("HitEffect_Locked", go->transform());
    auto* effect = hit->AddComponent<HitEffect>();
    effect->particle = addHitParticles(hit, "Sparks", 5, engine::Color::FromRGBA8(200, 210, 228));
}

template <class Controller>
Controller* finish(Parts& p, int id) {
    // The controller goes on after the parts, because its init() finds the collider, renderer,
    // number and flashes by searching the object. Size is set to 1 here, so builders of larger
    // kinds must overwrite it after this call.
    auto* block = p.go->AddComponent<Controller>();
    block->id = static_cast<BlockKind>(id);
    block->size = 1;
    if constexpr (std::is_base_of_v<DefultBController, Controller>) {
        block->hitParticle_01 = p.hit1;
        block->hitParticle_02 = p.hit2;
    }
    return block;
}

GameObject* activate(Parts& p) {
    // Comes last in a block builder, so the controller's fields, such as lock state, size and
    // pictures, are filled in before the object goes live.
    p.go->SetActive(true);
    return p.go;
}

/// A pulse of the picture: the hit animation of breakers and healers.
engine::Animator* addPulse(GameObject* go, const char* path = "Sprite") {
    auto* a = go->AddComponent<engine::Animator>();
    // The empty Idle clip gives the hit state somewhere to return to. The pulse swells to 1.12 at
    // 0.08 seconds and is back to 1 at 0.22, so the picture keeps its size. `path` must name the
    // child that carries the picture.
    a->AddState("Idle", std::make_shared<engine::AnimationClip>("Idle"));
    auto clip = std::make_shared<engine::AnimationClip>(RangeBlockLook::kHitState);
    clip->AddScale({{0.f, {1.f, 1.f}}, {0.08f, {1.12f, 1.12f}}, {0.22f, {1.f, 1.f}}}, path);
    a->AddState(RangeBlockLook::kHitState, clip);
    a->AddTransition({RangeBlockLook::kHitState, "Idle", "", 1.f});
    return a;
}

RangeType rangeOf(int id) {
    switch (id) {
        case BREAK_WIDTH:
        case HEAL_WIDTH:
            return RangeType::WIDTH;
        case BREAK_HEIGHT:
        case HEAL_HEIGHT:
            return RangeType::HEIGHT;
        case BREAK_CROSS:
        case HEAL_CROSS:
            return RangeType::CROSS;
        // The two AROUND kinds end here, as would an id that is neither a breaker nor a healer.
        default:
            return RangeType::AROUND;
    }
}

GameObject* plain(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    finish<DefultBController>(p, id);
    return activate(p);
}

GameObject* fixed(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    p.picture->sprite = sprite(own(id));
    // A fixed block takes the plain block's picture for its hit points; the steel rim over it
    // says that this one stays where it is.
    addOverlay(p.go, "Frame", own(id, "_Frame"), 1, false);
    finish<FixBController>(p, id);
    return activate(p);
}

template <class Controller>
GameObject* ownPicture(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    p.picture->sprite = sprite(own(id));
    finish<Controller>(p, id);
    return activate(p);
}

GameObject* key(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    p.picture->sprite = sprite(own(id));
    GameObject* glint = addOverlay(p.go, "Idle", "Texture/Particle/spark.png", 2, false);
    glint->transform()->SetLocalPosition({0.2f, 0.2f, 0.f});
    glint->transform()->SetLocalScale({0.6f, 0.6f, 1.f});
    auto* k = finish<KeyBController>(p, id);
    k->idleParticle = glint;
    return activate(p);
}

GameObject* lock(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    addLockedHit(p.go);
    GameObject* overlay = addOverlay(p.go, "Lock", own(id, "_Lock"), 2);
    auto* l = finish<KeyLockBController>(p, id);
    l->lockObject = overlay;
    l->m_isLock = true;
    return activate(p);
}

GameObject* opening(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    addLockedHit(p.go);
    auto* l = finish<LineBController>(p, id);
    l->lockSprite = sprite(own(id, "_Lock"));
    l->m_isLock = true;
    // Each digit is hidden on its own and so is their parent, so a digit appears when both are
    // switched on. Entry i of idleLockParticle is the picture Countdown_i, which makes the order
    // of this loop part of the contract with the controller.
    GameObject* marks = GameObject::Create("Countdown", p.go->transform());
    for (int i = 0; i < kCountdownMarks; ++i) {
        GameObject* m = addOverlay(marks, ("Count_" + std::to_string(i)).c_str(),
                                   "Block/Countdown_" + std::to_string(i) + ".png", 3);
        m->transform()->SetLocalPosition({0.f, -0.25f, 0.f});
        l->idleLockParticle.emplace_back(m);
    }
    marks->SetActive(false);
    return activate(p);
}

GameObject* ghost(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    auto* g = finish<GhostBController>(p, id);
    g->unlockSprite = sprite(own(id));
    g->lockSprite = sprite(own(id, "_Lock"));
    // Both kinds begin with the open picture, ODD included, although ODD starts locked.
    p.picture->sprite = g->unlockSprite;
    g->m_isLock = id == ODD;
    return activate(p);
}

GameObject* shutter(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    addLockedHit(p.go);
    auto* s = finish<SwapBController>(p, id);
    // Both kinds share the pictures of ON_OFF; they differ in the starting state alone.
    s->unlockSprite = sprite(own(ON_OFF));
    s->lockSprite = sprite(own(ON_OFF, "_Lock"));
    // ON_OFF starts open and closes on the first line; OFF_ON the other way round.
    s->m_isLock = id == OFF_ON;
    p.picture->sprite = s->m_isLock ? s->lockSprite : s->unlockSprite;
    auto* a = p.go->AddComponent<engine::Animator>();
    a->AddState("Idle", std::make_shared<engine::AnimationClip>("Idle"));
    auto clip = std::make_shared<engine::AnimationClip>(SwapBController::kHitState);
    // A sideways shake of at most 0.03 that ends at 0, so the picture is not left off centre. The
    // path names the Sprite child, so the collider on the parent stays still.
    clip->AddPosition({{0.f, {0.f, 0.f}},
                       {0.04f, {0.03f, 0.f}},
                       {0.08f, {-0.03f, 0.f}},
                       {0.12f, {0.02f, 0.f}},
                       {0.18f, {0.f, 0.f}}},
                      "Sprite");
    a->AddState(SwapBController::kHitState, clip);
    a->SetEnabled(false);
    s->anim = a;
    s->animClip = clip->length();
    return activate(p);
}

GameObject* chain(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    GameObject* overlay = addOverlay(p.go, "Chain", own(id, "_Lock"), 2);
    auto* c = finish<ChainBController>(p, id);
    c->lockObject = overlay;
    // While a chained block reports isLock(), BlockController::settingDownValue() counts it as a
    // stop, just like a fixed block.
    c->m_isLock = true;
    return activate(p);
}

template <class Controller>
GameObject* ranged(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    p.picture->sprite = sprite(own(id));
    constexpr bool heal = std::is_same_v<Controller, HealBController>;
    // The number in the file name is the value of the RangeType entry, so reordering that enum
    // would pair kinds with the wrong marks. Healers and breakers of one range differ by the
    // "_Heal" suffix.
    std::string markAddress =
        "Block/Range_" + std::to_string(static_cast<int>(rangeOf(id))) + (heal ? "_Heal" : "") + ".png";
    GameObject* mark = addOverlay(p.go, "Range", markAddress, 1, false);
    auto* b = finish<Controller>(p, id);
    b->range = rangeOf(id);
    b->look.particle = mark;
    b->look.hitAnim = addPulse(p.go);
    return activate(p);
}

GameObject* poison(Transform* parent, int id) {
    Parts p = baseParts(parent, id);
    p.picture->sprite = sprite(own(id));
    auto* b = finish<PoisonBController>(p, id);
    b->range = RangeType::AROUND;
    return activate(p);
}

/// A field object: a trigger on layer "Object" that is not a block, its picture and a flash.
template <class Controller>
Controller* objectParts(Transform* parent, int id, engine::Collider2D* (*shape)(GameObject*),
                        bool number = false) {
    GameObject* go = GameObject::Create(std::to_string(id), parent, false);
    go->SetTag("Object");
    setLayer(go, "Object");
    // As a trigger the object reports a ball passing through without deflecting it. `shape` must
    // return the collider it has added.
    shape(go)->SetIsTrigger(true);
    GameObject* pic = GameObject::Create("Sprite", go->transform());
    auto* r = pic->AddComponent<engine::SpriteRenderer>();
    r->SetSortingLayerName("Object");
    r->sprite = sprite(own(id));
    if (number) {
        GameObject* text = GameObject::Create("Text", go->transform());
        text->AddComponent<SpriteText>()->sortingLayerName = "Object";
    }
    GameObject* hit = GameObject::Create("HitEffect", go->transform());
    hit->AddComponent<HitEffect>()->particle =
        addHitParticles(hit, "Hit_01", 6, engine::Color::FromRGBA8(150, 230, 255));
    auto* c = go->AddComponent<Controller>();
    c->id = static_cast<BlockKind>(id);
    // With isBlock false, BlockController::onBlock() leaves the Object layer and the trigger flag
    // alone, and changePosition() does not set isFail when the object reaches the bottom. The
    // caller switches the object on after setting its own fields.
    c->isBlock = false;
    return c;
}

engine::Collider2D* smallCircle(GameObject* go) {
    auto* c = go->AddComponent<engine::CircleCollider2D>();
    // The radius is 0.6 of half a cell, so a ball can cross the cell's edge without touching the
    // object.
    c->SetRadius(kHalf * 0.6f);
    return c;
}
engine::Collider2D* cellBox(GameObject* go) {
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->SetSize({kCell * 0.6f, kCell * 0.6f});
    return c;
}
engine::Collider2D* fieldBar(GameObject* go) {
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->SetSize({Map::MaxPoint.x - Map::MinPoint.x, 0.2f});
    return c;
}

GameObject* pickUp(Transform* parent, int id) {
    auto* b = objectParts<BallOController>(parent, id, smallCircle);
    b->addNumber = id == ADD_BALL_02 ? 2 : 1;
    b->gameObject()->SetActive(true);
    return b->gameObject();
}

GameObject* ray(Transform* parent, int id) {
    auto* b = objectParts<BreakOController>(parent, id, cellBox);
    b->range = id == RAY_WIDTH ? RangeType::WIDTH : id == RAY_HEIGH ? RangeType::HEIGHT : RangeType::CROSS;
    b->gameObject()->SetActive(true);
    return b->gameObject();
}

GameObject* changer(Transform* parent, int id) {
    auto* b = objectParts<ChangeOController>(parent, id, smallCircle);
    b->gameObject()->SetActive(true);
    return b->gameObject();
}

GameObject* barrier(Transform* parent, int id) {
    auto* b = objectParts<OnewayOController>(parent, id, fieldBar, true);
    b->gameObject()->SetActive(true);
    return b->gameObject();
}

GameObject* big(Transform* parent, int id) {
    const int cells = BlockKindSize(id);
    Parts p = baseParts(parent, id, kCell * static_cast<float>(cells));
    p.picture->sprite = sprite(own(id));
    // finish() has just set the size to 1, so the real span is written over it. The collider uses
    // the same count: 4 cells give a box of 4 * kCell a side.
    finish<BigBController>(p, id)->size = cells;
    return activate(p);
}

GameObject* rotating(Transform* parent, int id) {
    const int cells = BlockKindSize(id);
    Parts p = baseParts(parent, id, kCell * static_cast<float>(cells));
    // The idle picture sits under a parent that the block shows and hides.
    GameObject* idle = GameObject::Create("Idle", p.go->transform());
    // The picture leaves the root for Idle, keeping its local placement. Rotation is a sibling of
    // Idle, so hiding the idle picture does not hide what hangs there. The pulse below is aimed at
    // "Idle" because "Sprite" is no longer a direct child.
    p.picture->transform()->SetParent(idle->transform(), false);
    p.picture->sprite = sprite(own(SET_01));
    GameObject* rotation = GameObject::Create("Rotation", p.go->transform());
    auto* b = finish<SetBController>(p, id);
    b->size = cells;
    b->spriteTr = p.picture->transform();
    b->rotationTransform = rotation->transform();
    b->mHitAnim = addPulse(p.go, "Idle");
    return activate(p);
}

GameObject* tetromino(Transform* parent, int id) {
    // TETRA_01 is shape 0, so the ids must follow the order of the shape list without gaps.
    const tetra::Shape& shape = tetra::ShapeAt(id - TETRA_01);
    Parts p = baseParts(parent, id, 0.f);
    // Local space: the top-left cell's centre is the origin, y up.
    std::vector<Vector2> outline;
    // Outline corners count cell edges, with y down. Corner (0, 0) becomes (-kHalf, kHalf), the
    // outer corner of the top-left cell; corner (2, 1) becomes 1.5 cells right and half a cell
    // down.
    for (auto [x, y] : tetra::Outline(shape))
        outline.push_back({-kHalf + static_cast<float>(x) * kCell, kHalf - static_cast<float>(y) * kCell});
    // Turning y upwards mirrors the outline and with it the winding, so the order is reversed to
    // match the other polygon colliders.
    std::reverse(outline.begin(), outline.end());  // counter-clockwise with y up
    p.go->AddComponent<engine::PolygonCollider2D>()->SetPoints(outline);
    p.picture->sprite = sprite(own(id));
    // Moves the picture from the first cell to the middle of the bounding box: a shape 3 wide and
    // 2 high shifts one cell right and half a cell down.
    p.picture->transform()->SetLocalPosition(
        {static_cast<float>(shape.width - 1) * kHalf, -static_cast<float>(shape.height - 1) * kHalf, 0.f});
    tetra::Cell numberAt = tetra::NumberCell(shape);
    // The child is found by the name baseParts() gave it; under another name the number would stay
    // on the top-left cell, which may be empty.
    if (engine::Transform* text = p.go->transform()->Find("Text"))
        text->SetLocalPosition(
            {static_cast<float>(numberAt.column) * kCell, -static_cast<float>(numberAt.row) * kCell, 0.f});
    auto* b = finish<TetraBController>(p, id);
    // The span is kept here as width and height, while size stays at the 1 set by finish().
    b->tSizeX = shape.width;
    b->tSizeY = shape.height;
    return activate(p);
}

GameObject* quarter(Transform* parent, int id) {
    constexpr float kQuarter = Map::Bigger::Size;
    Parts p = baseParts(parent, id, kQuarter);
    const float half = kQuarter / kCell;
    p.picture->transform()->SetLocalScale({half, half, 1.f});
    // 0.35 of the quarter's side keeps the proportion of a full block, whose burst radius is 0.7
    // of half a cell.
    p.hit1->radius = kQuarter * 0.35f;
    p.hit2->radius = kQuarter * 0.35f;
    auto* b = finish<MiniBController>(p, id);
    b->referenceID = DEFULT;
    return activate(p);
}

struct Kind {
    int id;
    GameObject* (*build)(Transform*, int);
};

const std::vector<Kind>& kindTable() {
    // Built once, on first use. The loops over id ranges need the enum values between their ends
    // to be consecutive and of one family, so a new kind placed inside a range would get that
    // range's builder.
    static const std::vector<Kind> table = [] {
        std::vector<Kind> t;
        for (int id : {1100, 1200, 1201, 1202, 1203, 1204}) t.push_back({id, plain});
        for (int id = SET_KEY_01; id <= SET_LOCK_05; ++id) t.push_back({id, IsKeyKind(id) ? key : lock});
        for (int id = OPEN_01; id <= OPEN_09; ++id) t.push_back({id, opening});
        t.push_back({EVEN, ghost});
        t.push_back({ODD, ghost});
        t.push_back({ON_OFF, shutter});
        t.push_back({OFF_ON, shutter});
        t.push_back({CHAIN, chain});
        t.push_back({FIX, fixed});
        t.push_back({TARGET, ownPicture<TargetBController>});
        for (int id = HEAL_WIDTH; id <= HEAL_AROUND; ++id) t.push_back({id, ranged<HealBController>});
        for (int id = BREAK_WIDTH; id <= BREAK_AROUND; ++id) t.push_back({id, ranged<BreakBController>});
        t.push_back({ROCKET, ownPicture<RocketBController>});
        t.push_back({POISON, poison});
        t.push_back({RUBY, ownPicture<RubyBController>});
        for (int id = RAY_WIDTH; id <= RAY_CROSS; ++id) t.push_back({id, ray});
        t.push_back({CHANGE_DIRECTION, changer});
        t.push_back({ADD_BALL_01, pickUp});
        t.push_back({ADD_BALL_02, pickUp});
        t.push_back({ONE_WAY, barrier});
        t.push_back({BIG, big});
        for (int id = SET_01; id <= SET_04; ++id) t.push_back({id, rotating});
        for (int id = TETRA_01; id <= TETRA_19; ++id) t.push_back({id, tetromino});
        t.push_back({MINI_FULL, quarter});
        return t;
    }();
    return table;
}
}  // namespace

const std::vector<int>& BlockTemplates::Kinds() {
    // Taken from the same table as the builders, so a kind added there is announced to the field
    // without a second list.
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (const Kind& k : kindTable()) v.push_back(k.id);
        return v;
    }();
    return ids;
}

void BlockTemplates::Register(engine::AssetStore& store) {
    for (const Kind& k : kindTable()) {
        std::string address = std::to_string(k.id);
        // A template already stored under the address is kept, so one loaded earlier takes
        // precedence and a repeated call changes nothing.
        if (store.HasTemplate(address)) continue;
        // The entry is captured by value, so the stored function holds its own id and builder.
        store.RegisterTemplate(address, [k](Transform* p) { return k.build(p, k.id); });
    }
}

void BlockTemplates::AddTo(BlockData& field) {
    for (int id : Kinds()) field.AddTemplate(std::to_string(id));
    // Hit-point pictures: plain blocks (also worn by locks, opening blocks, chains, fixed and
    // quarter blocks), triangles and circles.
    for (int id : {1100, 1200, 1201, 1202, 1203, 1204})
        for (int i = 0; i < 8; ++i) {
            // Makes the names 1100_0 to 1100_7 and likewise for the other five kinds, 48 at most.
            // A picture that is not found is skipped, which leaves the field without a sprite of
            // that name.
            std::string name = std::to_string(id) + "_" + std::to_string(i);
            if (auto s = sprite("Block/" + name + ".png")) {
                s->name = name;
                field.AddSprite(name, s);
            }
        }
}
