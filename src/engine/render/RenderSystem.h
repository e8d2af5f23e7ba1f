#pragma once
// Draws the frame: every enabled camera in ascending depth clears its viewport and draws the
// registered drawables that it sees, sorted by sorting layer value, then sorting order, then
// world z (larger z first; equal keys keep registration order); overlay drawables (screen-space
// canvases) follow once, over every camera, by sorting order. Outside every viewport the
// target shows `letterboxColor`. A camera whose whole viewport a later camera clears with an
// opaque colour is skipped (nothing of it would show).
//
// Backends call RenderTo with their context once per frame (the window), and Screenshot calls it
// with a software target. Created on first use through Application::GetSystem<RenderSystem>().

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

namespace engine {

class Application;
class Camera;
class RenderContext;

class RenderSystem final : public EngineSystem {
  public:
    explicit RenderSystem(Application& app);
    ~RenderSystem() override;

    /// The current application's render system, created when missing; asserts without one.
    static RenderSystem& Get();
    /// The current application's render system, or null (never creates one).
    static RenderSystem* Find();

    /// Drawables register while enabled; registering twice or unregistering an unknown one is
    /// ignored. Safe while drawing (takes effect next frame).
    void Register(Drawable* drawable);
    void Unregister(Drawable* drawable);
    bool IsRegistered(const Drawable* drawable) const;
    int drawableCount() const;

    /// Cameras register while enabled (Camera does this itself).
    void RegisterCamera(Camera* camera);
    void UnregisterCamera(Camera* camera);
    /// Enabled cameras in registration order.
    const std::vector<Camera*>& cameras() const { return cameras_; }

    /// Draws one frame into `context`.
    void RenderTo(RenderContext& context);
    /// True while RenderTo runs.
    bool isRendering() const { return rendering_; }
    /// The size of the target being drawn (during RenderTo), else the backend's screen size.
    Vector2Int targetSize() const;

    Color letterboxColor = Color::black();

    struct FrameStats {
        int cameras = 0;
        int draws = 0;  // Drawable::Draw calls, all cameras and overlays
        uint64_t frame = 0;
    };
    const FrameStats& lastFrame() const { return stats_; }

  private:
    struct Entry {
        Drawable* drawable;
        int layer;
        int order;
        float depth;
        size_t seq;
    };
    void compact();

    std::vector<Drawable*> drawables_;  // registration order; null marks a removed slot
    std::unordered_map<const Drawable*, size_t> slots_;
    std::vector<Camera*> cameras_;
    std::vector<Entry> sorted_;
    bool rendering_ = false;
    Vector2Int target_{};
    FrameStats stats_;
};

}  // namespace engine
