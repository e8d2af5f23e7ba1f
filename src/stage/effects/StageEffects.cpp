/*
 * Builds the stage's particle effects in code and registers each as a template under an address.
 * Register pairs an address with a builder; a builder that runs calls effect, which creates a root
 * object, adds one child particle system per Burst through addBurst and puts a BaseParticle on the
 * root. laser, blast and rewind then add glow sprites with addFlash. AddRocketTrail stands apart:
 * it attaches a looping emitter straight to a given rocket. Builders fetch their pictures when
 * they run, not when they are written into the table.
 */
#include "stage/effects/StageEffects.h"

#include <functional>
#include <string>
#include <utility>

#include "app/AddressableManager.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/effects/BaseParticle.h"
#include "stage/effects/FlashSprite.h"

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;

namespace {
// Without an AddressableManager the result is null; the particle system is still built, just with
// a null picture.
std::shared_ptr<engine::Sprite> particleSprite(const char* name) {
    AddressableManager* am = AddressableManager::Instance();
    return am ? am->GetSprite(std::string("Texture/Particle/") + name + ".png") : nullptr;
}

// The effects below fill this by position, so inserting or reordering fields changes what their
// numbers mean. gravity and box come last with defaults, which lets a list stop at radius.
struct Burst {
    const char* sprite;
    int count;
    float lifetimeMin, lifetimeMax;
    float speedMin, speedMax;
    float sizeMin, sizeMax;
    Color from, to;
    ParticleSystem::ShapeType shape;
    float radius;
    float gravity = 0.f;
    engine::Vector2 box{1.f, 1.f};
};

ParticleSystem* addBurst(GameObject* parent, const char* name, const Burst& b) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* ps = go->AddComponent<ParticleSystem>();
    // The system does not start by itself; effect sets isPlayOnAwake on the BaseParticle at the
    // root instead.
    ps->playOnAwake = false;
    ps->loop = false;
    // With no loop and a rate of 0 the single burst is all that is emitted, so the duration only
    // has to span the longest-lived particle.
    ps->duration = b.lifetimeMax;
    ps->rateOverTime = 0.f;
    ParticleSystem::Burst burst;
    burst.count = b.count;
    ps->bursts = {burst};
    ps->startLifetime = {b.lifetimeMin, b.lifetimeMax};
    ps->startSpeed = {b.speedMin, b.speedMax};
    ps->startSize = {b.sizeMin, b.sizeMax};
    ps->startRotation = {0.f, 360.f};
    ps->startColor = b.from;
    // Only the red, green and blue of `to` count: its alpha is replaced by 0, so a particle has
    // faded out when its life ends.
    ps->colorOverLifetime = engine::Gradient::Between(Color::white(), Color(b.to.r, b.to.g, b.to.b, 0.f));
    // A particle ends at 35% of its start size: a 1.4-unit ring closes to 0.49.
    ps->sizeOverLifetime = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.35f);
    ps->shape = b.shape;
    ps->radius = b.radius;
    ps->boxSize = b.box;
    ps->gravityModifier = b.gravity;
    // In world space, particles already emitted stay where they are if the effect object is moved.
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->sprite = particleSprite(b.sprite);
    ps->SetSortingLayerName("Effect");
    return ps;
}

/// An effect object: its systems play when shown, and it hides itself (back to the pool) after.
GameObject* effect(engine::Transform* parent, const std::string& name, std::initializer_list<Burst> bursts) {
    GameObject* go = GameObject::Create(name, parent, false);
    int i = 0;
    // Children are named in list order, Burst_0, Burst_1 and so on. The temporary string lives
    // until addBurst returns, so its character pointer is valid for the whole call.
    for (const Burst& b : bursts) addBurst(go, ("Burst_" + std::to_string(i++)).c_str(), b);
    auto* p = go->AddComponent<BaseParticle>();
    p->isPlayOnAwake = true;
    return go;
}

const Color kWarm = Color::FromRGBA8(255, 214, 120);
const Color kWhite = Color::white();
const Color kSteel = Color::FromRGBA8(170, 182, 204);
const Color kGold = Color::FromRGBA8(255, 197, 61);
const Color kBeam = Color::FromRGBA8(150, 230, 255);

GameObject* blockBreak(engine::Transform* parent, const std::string& name, Color tint) {
    using S = ParticleSystem::ShapeType;
    // Three layers: 14 shards thrown out under some gravity, 6 slow dots that warm as they fade,
    // and one still ring that shrinks from 0.9 to 0.315 units. Only the shards take the tint.
    return effect(
        parent, name,
        {Burst{"square", 14, 0.35f, 0.6f, 1.2f, 3.2f, 0.07f, 0.15f, tint, tint, S::Circle, 0.25f, 0.5f},
         Burst{"dot", 6, 0.25f, 0.4f, 0.2f, 0.8f, 0.25f, 0.45f, kWhite, kWarm, S::Point, 0.f},
         Burst{"ring", 1, 0.3f, 0.3f, 0.f, 0.f, 0.9f, 0.9f, Color(1, 1, 1, 0.8f), kWhite, S::Point, 0.f}});
}

GameObject* beam(engine::Transform* parent, const std::string& name) {
    using S = ParticleSystem::ShapeType;
    // Both layers start inside boxes 7 units wide and at most 0.15 high, so the particles lie
    // along a row instead of spreading from a point. The first 0 after the shape is a radius the
    // box does not need; it is there to reach the gravity and box fields.
    return effect(parent, name,
                  {Burst{"spark",
                         40,
                         0.25f,
                         0.45f,
                         0.1f,
                         0.6f,
                         0.12f,
                         0.28f,
                         kBeam,
                         kWhite,
                         S::Box,
                         0.f,
                         0.f,
                         {7.f, 0.15f}},
                   Burst{"dot",
                         24,
                         0.2f,
                         0.35f,
                         0.f,
                         0.2f,
                         0.3f,
                         0.5f,
                         Color(0.6f, 0.9f, 1.f, 0.7f),
                         kBeam,
                         S::Box,
                         0.f,
                         0.f,
                         {7.f, 0.05f}}});
}

/// A soft glow picture shared by the flashes (a radial fade, white, tinted by its renderer).
const std::shared_ptr<engine::Sprite>& glow() {
    // Built on the first call and kept for the rest of the program, so the flashes share one
    // texture and differ by renderer colour and scale.
    static std::shared_ptr<engine::Sprite> s =
        engine::Sprite::FromTexture(engine::ProceduralTexture::SoftDot(64));
    return s;
}

/// A glow under `parent` that flashes from `from` to `to` (scale of the 0.64-unit picture).
void addFlash(GameObject* parent, const char* name, Color tint, float alpha, float duration,
              engine::Vector3 from, engine::Vector3 to, int order) {
    // Only the tint is set on the renderer; the starting alpha and both scales go to FlashSprite,
    // which needs them together with the duration.
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = glow();
    r->color = tint;
    r->SetSortingLayerName("Effect");
    r->SetSortingOrder(order);
    auto* f = go->AddComponent<FlashSprite>();
    f->duration = duration;
    f->fromAlpha = alpha;
    f->fromScale = from;
    f->toScale = to;
}

GameObject* sparkle(engine::Transform* parent, const std::string& name, Color tint) {
    using S = ParticleSystem::ShapeType;
    // The sparks drift from the tint towards white, while the single ring keeps the tint and
    // starts at alpha 0.7.
    return effect(parent, name,
                  {Burst{"spark", 12, 0.3f, 0.55f, 0.8f, 2.2f, 0.12f, 0.24f, tint, kWhite, S::Circle, 0.2f},
                   Burst{"ring", 1, 0.35f, 0.35f, 0.f, 0.f, 1.0f, 1.0f, Color(tint.r, tint.g, tint.b, 0.7f),
                         tint, S::Point, 0.f}});
}
/// The line sweep: a white-hot core and a blue glow across the field that thin out, with sparks
/// along the whole row.
GameObject* laser(engine::Transform* parent, const std::string& name) {
    GameObject* go = beam(parent, name);
    // The picture is 0.64 wide: 12.5 times covers the 7.8-unit sweep.
    addFlash(go, "Glow", kBeam, 0.85f, 0.4f, {12.5f, 1.1f, 1.f}, {12.5f, 0.2f, 1.f}, -1);
    // As wide as the glow but thinner and shorter-lived: 0.224 units high, shrinking to 0.032 in
    // 0.25 seconds against the glow's 0.4. Sorting order 1 against -1 puts it in front.
    addFlash(go, "Core", kWhite, 1.f, 0.25f, {12.5f, 0.35f, 1.f}, {12.5f, 0.05f, 1.f}, 1);
    return go;
}

/// A rocket's blast on its target: a hot flash, shards and smoke.
GameObject* blast(engine::Transform* parent, const std::string& name) {
    using S = ParticleSystem::ShapeType;
    const Color fire = Color::FromRGBA8(255, 140, 60);
    const Color smoke = Color::FromRGBA8(120, 110, 130);
    // The shards leave at up to 4 units a second with gravity 0.8, so they fly out and drop, while
    // the smoke dots drift at 1 or less.
    GameObject* go =
        effect(parent, name,
               {Burst{"square", 18, 0.35f, 0.7f, 1.6f, 4.f, 0.08f, 0.18f, kGold, fire, S::Circle, 0.2f, 0.8f},
                Burst{"dot", 10, 0.4f, 0.8f, 0.3f, 1.f, 0.35f, 0.7f, Color(smoke.r, smoke.g, smoke.b, 0.8f),
                      smoke, S::Circle, 0.25f},
                Burst{"ring", 1, 0.35f, 0.35f, 0.f, 0.f, 1.4f, 1.4f, Color(1.f, 0.75f, 0.4f, 0.9f), fire,
                      S::Point, 0.f}});
    // On the 0.64-unit picture these scales run from about 0.77 to 1.92 units across.
    addFlash(go, "Flash", Color::FromRGBA8(255, 220, 150), 1.f, 0.25f, {1.2f, 1.2f, 1.f}, {3.f, 3.f, 1.f}, 1);
    return go;
}

/// The undo: the whole view flashes in the rewind's blue, rings close in on the centre and
/// sparks swirl out.
GameObject* rewind(engine::Transform* parent, const std::string& name) {
    using S = ParticleSystem::ShapeType;
    const Color rewindBlue = Color::FromRGBA8(120, 200, 255);
    // The rings have speed 0; they close in through the size curve set in addBurst, which takes a
    // 4.5-unit ring down to 1.575. The sparks start within a circle of radius 1.2 and move
    // outwards.
    GameObject* go = effect(
        parent, name,
        {Burst{"ring", 3, 0.45f, 0.6f, 0.f, 0.f, 2.5f, 4.5f,
               Color(rewindBlue.r, rewindBlue.g, rewindBlue.b, 0.8f), kWhite, S::Point, 0.f},
         Burst{"spark", 36, 0.4f, 0.8f, 1.f, 3.5f, 0.12f, 0.26f, rewindBlue, kWhite, S::Circle, 1.2f}});
    // 0.64-unit picture over the 7.2 x 12.8 view and beyond.
    addFlash(go, "Screen", rewindBlue, 0.55f, 0.45f, {26.f, 26.f, 1.f}, {30.f, 30.f, 1.f}, -1);
    return go;
}
}  // namespace

void StageEffects::AddRocketTrail(engine::GameObject* rocket) {
    using S = ParticleSystem::ShapeType;
    // As a child of the rocket the emitter moves with it, while the world-space particles it has
    // dropped do not.
    GameObject* go = GameObject::Create("Trail", rocket->transform());
    go->transform()->SetLocalPosition({0.f, -0.18f, 0.f});  // behind the nose, which points up
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->loop = true;
    ps->duration = 1.f;
    // At 90 a second and lifetimes of 0.18 to 0.32 seconds, roughly 16 to 29 particles are alive
    // at once, which sets how dense the trail looks.
    ps->rateOverTime = 90.f;
    ps->startLifetime = {0.18f, 0.32f};
    ps->startSpeed = {0.1f, 0.4f};
    ps->startSize = {0.12f, 0.24f};
    ps->startColor = ParticleSystem::ColorRange(kGold, Color::FromRGBA8(255, 120, 60));
    ps->colorOverLifetime =
        engine::Gradient::Between(Color::white(), Color(0.55f, 0.5f, 0.6f, 0.f));  // fire into smoke
    ps->sizeOverLifetime = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.3f);
    ps->shape = S::Circle;
    ps->radius = 0.04f;
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->sprite = particleSprite("dot");
    ps->SetSortingLayerName("Effect");
}

// Fills the store in two groups: a table of fixed addresses, then the kinds whose names are put
// together from an id and a second number.
void StageEffects::Register(engine::AssetStore& store) {
    struct Entry {
        const char* address;
        std::function<GameObject*(engine::Transform*)> build;
    };
    const Entry entries[] = {
        {"Particle/Block/FX_1100_11",
         [](engine::Transform* p) { return blockBreak(p, "FX_1100_11", kWarm); }},
        {"Particle/Block/FX_1100_12",
         [](engine::Transform* p) { return blockBreak(p, "FX_1100_12", kWhite); }},
        {"Particle/Block/FX_1800_11",
         [](engine::Transform* p) { return blockBreak(p, "FX_1800_11", kWarm); }},
        {"Particle/Block/FX_1300_11", [](engine::Transform* p) { return laser(p, "FX_1300_11"); }},
        {"Particle/Block/FX_1130_2", [](engine::Transform* p) { return blockBreak(p, "FX_1130_2", kSteel); }},
        {"Particle/Block/FX_1131_2", [](engine::Transform* p) { return sparkle(p, "FX_1131_2", kGold); }},
        {"Particle/Block/FX_1129_2", [](engine::Transform* p) { return sparkle(p, "FX_1129_2", kSteel); }},
        {"Particle/Item/FX_2", [](engine::Transform* p) { return sparkle(p, "FX_2", kWhite); }},
        {"Particle/Item/FX_4", [](engine::Transform* p) { return blast(p, "FX_4"); }},
        {"Particle/Item/FX_5", [](engine::Transform* p) { return rewind(p, "FX_5"); }},
    };
    auto add = [&store](const std::string& address, std::function<GameObject*(engine::Transform*)> build) {
        // An address that already has a template keeps it, and the entry list gets no second line
        // for it.
        if (store.HasTemplate(address)) return;
        store.RegisterTemplate(address, std::move(build));
        store.AddEntry({address, "", "template", {"Particle"}, {}});
    };
    // The table is const, so each builder is copied into add's parameter, and that copy is moved
    // into the store.
    for (const Entry& e : entries) add(e.address, e.build);

    // The special kinds' own effects: beams of breakers and healers, keys and locks opening,
    // ghosts, shutters, breakers and rotating blocks breaking, the rotating block's turn.
    const Color kLilac = Color::FromRGBA8(201, 184, 255);
    // Makes both the address and the object name from one key: "1303_11" gives
    // Particle/Block/FX_1303_11 and an object called FX_1303_11.
    auto kind = [&](const std::string& key,
                    std::function<GameObject*(engine::Transform*, const std::string&)> make) {
        std::string name = "FX_" + key;
        // make and name are captured by copy because the stored function outlives this call;
        // references to them would dangle.
        add("Particle/Block/" + name, [make, name](engine::Transform* p) { return make(p, name); });
    };
    kind("1301_11", [](engine::Transform* p, const std::string& n) {
        GameObject* go = laser(p, n);
        // Turning the root turns its children too, so the spark box and both flashes stand upright
        // and the row effect serves a column.
        go->transform()->SetLocalRotation(90.f);  // the column's beam
        return go;
    });
    kind("1303_11", [](engine::Transform* p, const std::string& n) { return sparkle(p, n, kBeam); });
    kind("1300_2", [](engine::Transform* p, const std::string& n) { return blockBreak(p, n, kGold); });
    // Ten ids share one look, but each gets its own address, FX_1101_2 to FX_1110_2.
    for (int id = 1101; id <= 1110; ++id)
        kind(std::to_string(id) + "_2",
             [](engine::Transform* p, const std::string& n) { return sparkle(p, n, kGold); });
    kind("1111_19", [](engine::Transform* p, const std::string& n) { return sparkle(p, n, kWarm); });
    // kLilac is local to Register, so the builder carries its own copy; the other colours are at
    // namespace scope and need no capture.
    kind("1120_2", [kLilac](engine::Transform* p, const std::string& n) { return blockBreak(p, n, kLilac); });
    kind("1127_2", [](engine::Transform* p, const std::string& n) { return blockBreak(p, n, kSteel); });
    kind("1123_2", [](engine::Transform* p, const std::string& n) { return blockBreak(p, n, kSteel); });
    // Here the second number differs per id, so 1123 has two effects: FX_1123_2 above, a break,
    // and FX_1123_11, a sparkle.
    for (auto [id, index] :
         {std::pair{1123, 11}, std::pair{1124, 12}, std::pair{1125, 13}, std::pair{1126, 14}})
        kind(std::to_string(id) + "_" + std::to_string(index),
             [](engine::Transform* p, const std::string& n) { return sparkle(p, n, kWarm); });
}
