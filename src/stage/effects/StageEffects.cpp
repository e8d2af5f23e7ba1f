#include "stage/effects/StageEffects.h"

#include <string>

#include "app/AddressableManager.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "stage/effects/BaseParticle.h"

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;

namespace {
std::shared_ptr<engine::Sprite> particleSprite(const char* name) {
    AddressableManager* am = AddressableManager::Instance();
    return am ? am->GetSprite(std::string("Texture/Particle/") + name + ".png") : nullptr;
}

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
    ps->playOnAwake = false;
    ps->loop = false;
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
    ps->colorOverLifetime = engine::Gradient::Between(Color::white(), Color(b.to.r, b.to.g, b.to.b, 0.f));
    ps->sizeOverLifetime = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.35f);
    ps->shape = b.shape;
    ps->radius = b.radius;
    ps->boxSize = b.box;
    ps->gravityModifier = b.gravity;
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->sprite = particleSprite(b.sprite);
    ps->SetSortingLayerName("Effect");
    return ps;
}

/// An effect object: its systems play when shown, and it hides itself (back to the pool) after.
GameObject* effect(engine::Transform* parent, const std::string& name, std::initializer_list<Burst> bursts) {
    GameObject* go = GameObject::Create(name, parent, false);
    int i = 0;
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
    return effect(
        parent, name,
        {Burst{"square", 14, 0.35f, 0.6f, 1.2f, 3.2f, 0.07f, 0.15f, tint, tint, S::Circle, 0.25f, 0.5f},
         Burst{"dot", 6, 0.25f, 0.4f, 0.2f, 0.8f, 0.25f, 0.45f, kWhite, kWarm, S::Point, 0.f},
         Burst{"ring", 1, 0.3f, 0.3f, 0.f, 0.f, 0.9f, 0.9f, Color(1, 1, 1, 0.8f), kWhite, S::Point, 0.f}});
}

GameObject* beam(engine::Transform* parent, const std::string& name) {
    using S = ParticleSystem::ShapeType;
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

GameObject* sparkle(engine::Transform* parent, const std::string& name, Color tint) {
    using S = ParticleSystem::ShapeType;
    return effect(parent, name,
                  {Burst{"spark", 12, 0.3f, 0.55f, 0.8f, 2.2f, 0.12f, 0.24f, tint, kWhite, S::Circle, 0.2f},
                   Burst{"ring", 1, 0.35f, 0.35f, 0.f, 0.f, 1.0f, 1.0f, Color(tint.r, tint.g, tint.b, 0.7f),
                         tint, S::Point, 0.f}});
}
}  // namespace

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
        {"Particle/Block/FX_1300_11", [](engine::Transform* p) { return beam(p, "FX_1300_11"); }},
        {"Particle/Block/FX_1130_2", [](engine::Transform* p) { return blockBreak(p, "FX_1130_2", kSteel); }},
        {"Particle/Block/FX_1131_2", [](engine::Transform* p) { return sparkle(p, "FX_1131_2", kGold); }},
        {"Particle/Block/FX_1129_2", [](engine::Transform* p) { return sparkle(p, "FX_1129_2", kSteel); }},
        {"Particle/Item/FX_2", [](engine::Transform* p) { return sparkle(p, "FX_2", kWhite); }},
    };
    for (const Entry& e : entries) {
        if (store.HasTemplate(e.address)) continue;
        store.RegisterTemplate(e.address, e.build);
        store.AddEntry({e.address, "", "template", {"Particle"}, {}});
    }
}
