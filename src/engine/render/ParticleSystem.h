#pragma once
// CPU particles drawn as one batch of textured quads. Emission runs over `duration` seconds
// (repeating when `loop`): `rateOverTime` particles per second plus timed bursts. Each
// particle takes a random start lifetime, speed, size, rotation and colour from its ranges,
// leaves the emitter's shape, falls with `gravityModifier` and is tinted and sized over its
// life. Time is scaled game time unless `useUnscaledTime`.
//
// States: stopped -> Play -> playing. A playing system that stops emitting (the end of a
// non-looping duration) stays playing until its last particle dies, then stops by itself and
// raises onStopped. Stop(StopEmitting) lets the particles live out (neither playing nor stopped
// until they are gone); Stop(StopEmittingAndClear) stops at once. Pause freezes everything.
// Deactivating the object stops and clears it silently; with playOnAwake it plays again on
// activation.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class ParticleSystem : public Renderer {
  public:
    /// A value picked uniformly in [min, max] per particle.
    struct Range {
        float min = 0.f, max = 0.f;
        Range() = default;
        Range(float v) : min(v), max(v) {}  // NOLINT: a constant converts like a number
        Range(float lo, float hi) : min(lo), max(hi) {}
    };
    /// A colour picked between two colours per particle.
    struct ColorRange {
        Color min = Color::white(), max = Color::white();
        ColorRange() = default;
        ColorRange(Color c) : min(c), max(c) {}  // NOLINT: a constant converts like a colour
        ColorRange(Color lo, Color hi) : min(lo), max(hi) {}
    };
    /// `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval`
    /// seconds apart, each time with chance `probability`.
    struct Burst {
        float time = 0.f;
        int count = 10;
        int cycles = 1;
        float interval = 0.01f;
        float probability = 1.f;
    };
    enum class ShapeType {
        Point,   // from the centre, in every direction
        Circle,  // from inside `radius`, away from the centre
        Cone,    // from inside `radius` along the local up axis, spread by `coneAngle` either side
        Box,     // from inside `boxSize`, along the local up axis
    };
    enum class SimulationSpace { Local, World };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    struct Particle {
        Vector2 position;             // in the simulation space
        Vector2 velocity;             // units per second
        float rotation = 0.f;         // degrees
        float angularVelocity = 0.f;  // degrees per second
        float size = 1.f;             // world units across
        Color color;
        float age = 0.f, lifetime = 1.f;
    };

    // ---- main ----------------------------------------------------------------------------
    float duration = 5.f;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0.f;  // seconds before emission starts, after Play
    Range startLifetime{5.f};
    Range startSpeed{5.f};
    Range startSize{1.f};
    Range startRotation{0.f};
    Range angularVelocity{0.f};
    ColorRange startColor;
    float gravityModifier = 0.f;  // multiples of 9.81 units/s^2, towards world -y
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    float simulationSpeed = 1.f;
    uint32_t randomSeed = 0;  // 0: derived from the instance ID

    // ---- emission and shape --------------------------------------------------------------
    float rateOverTime = 10.f;
    std::vector<Burst> bursts;
    ShapeType shape = ShapeType::Cone;
    float radius = 1.f;
    float coneAngle = 25.f;
    Vector2 boxSize{1.f, 1.f};

    // ---- over lifetime (empty: unchanged) ---------------------------------------------------
    Gradient colorOverLifetime;       // multiplies the start colour, over normalised age
    AnimationCurve sizeOverLifetime;  // multiplies the start size, over normalised age

    /// Drawn per particle; null draws a soft white dot.
    std::shared_ptr<Sprite> sprite;

    /// Raised once each time the system comes to a stop (not when its object is deactivated).
    Event<> onStopped;

    // ---- control ---------------------------------------------------------------------------
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    /// Removes every particle (a system letting its particles live out then stops).
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return emitting_ && (state_ == State::Playing); }
    /// Seconds into the current cycle (0 when stopped).
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    Rect bounds() const override;
    void Draw(RenderContext& context, const Camera* camera) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    enum class State { Stopped, Playing, Stopping, Paused };
    template <class F>
    void forSelfAndChildren(bool withChildren, F&& f);
    void playSelf();
    void stopSelf(StopBehavior behavior);
    void clearSelf();
    void finishStop();
    void advanceEmission(float dt);
    void emitRange(float from, float to);
    void simulate(float dt);
    void spawn();
    void ensureSeeded();
    float random01();
    float pick(const Range& r) { return r.min + (r.max - r.min) * random01(); }

    State state_ = State::Stopped;
    State pausedFrom_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.f;
    float delayLeft_ = 0.f;
    float emitCarry_ = 0.f;
    std::vector<int> burstCyclesFired_;
    std::vector<Particle> particles_;
    uint32_t rng_ = 0;
};

}  // namespace engine
