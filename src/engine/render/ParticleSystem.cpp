/*
 * Runs a particle effect from emission to drawing. Each Update ages and moves the living
 * particles, then advances the emission clock, which spawns new ones from the rate and the bursts,
 * and finally checks whether the system has run dry and must stop. The control calls act through a
 * small state machine shared with Update: state_ says what may run, emitting_ whether new
 * particles may still appear. Particles live in one vector, in local or world space, and Draw
 * turns them into one mesh of quads. Random values come from a per-system generator that must be
 * seeded before the first spawn.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/internal/MeshBuilder.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

// Positive angles turn counter-clockwise with y up: (0, 1) turned by 90 degrees gives (-1, 0).
Vector2 rotateDegrees(Vector2 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
}  // namespace

// ---- control ------------------------------------------------------------------------------

template <class F>
void ParticleSystem::forSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren || !gameObject()) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) f(*ps);
    if (!gameObject()->activeInHierarchy()) f(*this);  // an inactive system still obeys for itself
}

void ParticleSystem::Play(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.playSelf(); });
}
void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    forSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) { ps.stopSelf(behavior); });
}
void ParticleSystem::Pause(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // A second Pause is ignored, so pausedFrom_ never becomes Paused and Play can return to
        // the state that was interrupted.
        if (ps.state_ == State::Playing || ps.state_ == State::Stopping) {
            ps.pausedFrom_ = ps.state_;
            ps.state_ = State::Paused;
        }
    });
}
void ParticleSystem::Clear(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.clearSelf(); });
}

// Resuming from a pause keeps the clock, delay and burst counts. From Stopped or Stopping the
// emission cycle restarts at zero, while particles still alive from the previous run stay.
void ParticleSystem::playSelf() {
    if (state_ == State::Paused) {
        state_ = pausedFrom_;
        return;
    }
    if (state_ == State::Playing) return;
    ensureSeeded();
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0.f;
    delayLeft_ = std::max(0.f, startDelay);
    emitCarry_ = 0.f;
    burstCyclesFired_.assign(bursts.size(), 0);
}

void ParticleSystem::stopSelf(StopBehavior behavior) {
    if (state_ == State::Stopped) return;
    emitting_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) particles_.clear();
    // With nothing left alive the stop completes here and raises onStopped at once; otherwise
    // Update finishes it when the last particle dies. A paused system with living particles leaves
    // the pause and lets them run out.
    if (particles_.empty()) {
        finishStop();
    } else {
        state_ = State::Stopping;
    }
}

void ParticleSystem::clearSelf() {
    particles_.clear();
    if (state_ == State::Stopping) finishStop();
}

// The state is settled before listeners run, so a listener that calls Play starts a fresh run that
// nothing here overwrites.
void ParticleSystem::finishStop() {
    state_ = State::Stopped;
    emitting_ = false;
    time_ = 0.f;
    onStopped.Invoke();
}

void ParticleSystem::Emit(int count) {
    ensureSeeded();
    for (int i = 0; i < count; ++i) spawn();
    // Update skips a stopped system, so particles emitted by hand move it to Stopping; they then
    // age normally, and onStopped follows when they are gone.
    if (state_ == State::Stopped && !particles_.empty()) state_ = State::Stopping;
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) playSelf();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    // The fields are reset directly instead of through finishStop, which would raise onStopped.
    particles_.clear();
    state_ = State::Stopped;
    emitting_ = false;
    time_ = 0.f;
}

// ---- simulation ---------------------------------------------------------------------------

void ParticleSystem::Update() {
    if (state_ == State::Stopped || state_ == State::Paused) return;
    float dt =
        (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * std::max(0.f, simulationSpeed);
    // Existing particles move before new ones are spawned, so a new particle is drawn first at its
    // starting position with age 0.
    simulate(dt);
    if (state_ == State::Playing && emitting_) advanceEmission(dt);
    if (!emitting_ && particles_.empty()) finishStop();
}

void ParticleSystem::advanceEmission(float dt) {
    if (delayLeft_ > 0.f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.f) return;
        // Time left over from the delay goes to emission: with 0.05 s of delay left and a 0.2 s
        // frame, 0.15 s are emitted.
        dt = -delayLeft_;
        delayLeft_ = 0.f;
    }
    if (duration <= 0.f) {
        emitting_ = false;
        return;
    }
    // Example with a looping duration of 5: from time 4.9 a step of 0.3 emits over 4.9 to 5,
    // wraps, emits over 0 to 0.2 and leaves time_ at 0.2.
    float from = time_, to = time_ + dt;
    // A long frame may run through several looping cycles; each cycle gets its own bursts.
    for (int guard = 0; guard < 1000; ++guard) {
        emitRange(from, std::min(to, duration));
        if (to < duration) {
            time_ = to;
            return;
        }
        if (!loop) {
            time_ = duration;
            emitting_ = false;
            return;
        }
        to -= duration;
        from = 0.f;
        std::fill(burstCyclesFired_.begin(), burstCyclesFired_.end(), 0);
    }
    // Reached only after 1000 whole cycles in one step, as with a tiny duration; the remaining
    // time is dropped so the frame can end.
    time_ = 0.f;
}

void ParticleSystem::emitRange(float from, float to) {
    // The fraction of a particle carries over between frames. At 10 per second and 0.016 s frames
    // each adds 0.16, so the seventh reaches 1.12, spawns one and keeps 0.12.
    emitCarry_ += std::max(0.f, rateOverTime) * (to - from);
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    for (int i = 0; i < n; ++i) spawn();
    // Bursts may be added or removed while playing; the counts of the entries that remain are kept
    // by index.
    if (burstCyclesFired_.size() != bursts.size()) burstCyclesFired_.resize(bursts.size(), 0);
    for (size_t i = 0; i < bursts.size(); ++i) {
        const Burst& b = bursts[i];
        int& fired = burstCyclesFired_[i];
        while (fired < std::max(1, b.cycles)) {
            float at = b.time + static_cast<float>(fired) * b.interval;
            // The end of the range is exclusive, so a burst timed exactly at `duration` does not
            // fire. With time 1, interval 0.5 and 3 cycles, the firings fall at 1, 1.5 and 2
            // seconds.
            if (at >= to) break;
            // Counted before the chance is rolled, so a failed roll uses up its cycle and is not
            // tried again next frame.
            ++fired;
            if (b.probability < 1.f && random01() >= b.probability) continue;
            for (int k = 0; k < b.count; ++k) spawn();
        }
    }
}

// Zero marks an unseeded generator, and xorshift could never leave it, hence the fallback to 1.
// Seeding happens once, so a replay continues the sequence instead of repeating it.
void ParticleSystem::ensureSeeded() {
    if (rng_ == 0)
        rng_ = randomSeed ? randomSeed : 0x9E3779B9u ^ (static_cast<uint32_t>(GetInstanceID()) * 2654435761u);
    if (rng_ == 0) rng_ = 1;
}

float ParticleSystem::random01() {
    // xorshift32: every system has its own sequence, so effects never disturb the game's random.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, which keeps the result in [0, 1) and never rounds it up
    // to 1.
    return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

// At the particle limit the new particle is dropped without drawing random numbers. The order of
// the draws below matters: changing it changes how an effect with a fixed seed looks.
void ParticleSystem::spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    Vector2 dir{0.f, 1.f};
    float angle = random01() * 2.f * Mathf::PI;
    Vector2 around{std::cos(angle), std::sin(angle)};
    switch (shape) {
        case ShapeType::Point:
            dir = around;
            break;
        case ShapeType::Circle: {
            // The square root spreads particles evenly over the area: a draw of 0.25 gives half
            // the radius, and that inner disc holds a quarter of the area.
            float r = radius * std::sqrt(random01());
            p.position = around * r;
            dir = r > 1e-6f ? around : Vector2{std::cos(angle + 1.f), std::sin(angle + 1.f)};
            break;
        }
        case ShapeType::Cone:
            p.position = {(random01() * 2.f - 1.f) * radius, 0.f};
            dir = rotateDegrees({0.f, 1.f}, (random01() * 2.f - 1.f) * coneAngle);
            break;
        case ShapeType::Box:
            p.position = {(random01() - 0.5f) * boxSize.x, (random01() - 0.5f) * boxSize.y};
            break;
    }
    p.velocity = dir * pick(startSpeed);
    // World particles are converted once, at birth, and then no longer follow the emitter; local
    // ones stay relative to it and are transformed when drawn.
    if (simulationSpace == SimulationSpace::World) {
        p.position = Vector2(transform()->TransformPoint(p.position));
        p.velocity = transform()->TransformDirection(p.velocity);
    }
    // The lower limit keeps the division of age by lifetime in Draw defined.
    p.lifetime = std::max(1e-4f, pick(startLifetime));
    p.size = std::max(0.f, pick(startSize));
    p.rotation = pick(startRotation);
    p.angularVelocity = pick(angularVelocity);
    p.color = Color::Lerp(startColor.min, startColor.max, random01());
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.f || particles_.empty()) return;
    Vector2 gravity{0.f, -kGravity * gravityModifier};
    // Local particles turn with the object, so gravity is turned back to keep pointing to world
    // down: at 90 degrees it becomes local -x.
    if (simulationSpace == SimulationSpace::Local) gravity = rotateDegrees(gravity, -transform()->rotation());
    auto dead = std::remove_if(particles_.begin(), particles_.end(), [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime) return true;
        // Velocity changes before position, so gravity already acts in the first step. Survivors
        // keep their order, which is also the draw order.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        return false;
    });
    particles_.erase(dead, particles_.end());
}

// ---- drawing ------------------------------------------------------------------------------

Rect ParticleSystem::bounds() const {
    if (particles_.empty()) {
        Vector3 p = transform()->position();
        return {p.x, p.y, 0.f, 0.f};
    }
    const auto& m = transform()->worldMatrix();
    bool local = simulationSpace == SimulationSpace::Local;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Particle& p : particles_) {
        Vector2 c = local ? m.Apply(p.position) : p.position;
        float h = p.size * 0.5f;
        minX = std::min(minX, c.x - h);
        maxX = std::max(maxX, c.x + h);
        minY = std::min(minY, c.y - h);
        maxY = std::max(maxY, c.y + h);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void ParticleSystem::Draw(RenderContext& context, const Camera* camera) {
    if (!camera || particles_.empty()) return;
    const Texture* tex = ProceduralTexture::DefaultParticle().get();
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f, aspect = 1.f;
    if (sprite && sprite->texture) {
        tex = sprite->texture.get();
        float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        u0 = sprite->rect.x / tw;
        v0 = sprite->rect.y / th;
        u1 = (sprite->rect.x + sprite->rect.width) / tw;
        v1 = (sprite->rect.y + sprite->rect.height) / th;
        // A particle's size is its width and the height follows the sprite: a 64 by 32 sprite at
        // size 1 gives a quad 1 by 0.5.
        aspect = sprite->rect.width > 0.f ? sprite->rect.height / sprite->rect.width : 1.f;
    }
    Transform::Affine m = camera->WorldToPixelMatrix(context.size());
    if (simulationSpace == SimulationSpace::Local) m = detail::Compose(m, transform()->worldMatrix());

    // Reused by every particle system drawn on this thread to save allocations, so it must be
    // cleared before use.
    static thread_local detail::MeshBuilder mesh;
    mesh.Clear();
    mesh.Reserve(particleCount());
    bool tint = !colorOverLifetime.empty(), resize = !sizeOverLifetime.empty();
    for (const Particle& p : particles_) {
        float life = p.age / p.lifetime;
        float half = p.size * 0.5f * (resize ? sizeOverLifetime.Evaluate(life) : 1.f);
        Color c = tint ? p.color * colorOverLifetime.Evaluate(life) : p.color;
        if (half <= 0.f || c.a <= 0.f) continue;
        float r = p.rotation * Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        Vector2 centre = m.Apply(p.position);
        Vector2 ax = detail::ApplyLinear(m, {cs * half, sn * half});
        Vector2 ay = detail::ApplyLinear(m, {-sn * half * aspect, cs * half * aspect});
        Vector2 corners[4] = {centre - ax + ay, centre + ax + ay, centre + ax - ay, centre - ax - ay};
        mesh.AddQuad(corners, u0, v0, u1, v1, c);
    }
    mesh.Flush(context, tex);
}

}  // namespace engine
