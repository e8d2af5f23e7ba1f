#pragma once
// The desktop (and later Android) window: a resizable portrait window, high-DPI aware, drawn
// through SDL_Renderer with vsync where the driver offers it and a frame cap at
// Application::targetFrameRate otherwise. Positions reach the engine in drawable pixels from the
// bottom-left. Touches and mouse both pass through (a touch also arrives as mouse button 0, the
// way phones report it); Escape and the Android back key are KeyCode::Escape; held-key repeats
// are dropped; typed text arrives as text events. Focus changes raise focus events; minimising
// or the platform sending the app to the background raises pause events. F12 writes a
// screenshot into `screenshotFolder`.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Backend.h"
#include "engine/render/SdlRenderContext.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class FrameRecorder;

struct SdlBackendConfig {
    int width = 450;  // window points; the drawable may have more pixels on high-DPI screens
    int height = 800;
    std::string title = "Brick Volley";
    bool vsync = true;
    std::string screenshotFolder = ".";
};

class SdlBackend final : public Backend {
  public:
    /// Opens the window; null (and one log line) when there is no display or no renderer.
    static std::unique_ptr<SdlBackend> Create(SdlBackendConfig config = {});
    ~SdlBackend() override;

    const char* name() const override { return "sdl"; }
    bool isHeadless() const override { return false; }
    void Attach(Application& app) override;
    double BeginFrame() override;
    void PollEvents(std::deque<InputEvent>& queue) override;
    void Render(Application& app) override;
    void EndFrame() override;
    void WaitWhilePaused() override;
    Vector2Int screenSize() const override { return drawable_; }
    float dpi() const override { return dpi_; }

    /// Writes a PNG of the next rendered frame (same picture as the window, drawn by the
    /// software renderer at the window's drawable size).
    void RequestScreenshot(std::string path);
    /// Runs after each screenshot with its path and whether it was written.
    std::function<void(const std::string&, bool)> onScreenshot;

    /// Seconds the frame cap slept at the end of the last frame (0 when the frame took its
    /// whole budget): the start-up report tells this pacing from the game's own work.
    double lastFrameSleepSeconds() const { return lastSleep_; }

    /// The window, for hiding and showing it as the platform would.
    SDL_Window* window() const { return window_; }
    /// Frames drawn and presented. A frame that would draw exactly what the last one drew is
    /// not: the window keeps its picture (until it is exposed, resized or shown again).
    uint64_t drawnFrames() const { return drawnFrames_; }
    /// The window's render context (null before a renderer exists).
    const SdlRenderContext* renderContext() const { return context_.get(); }

  private:
    explicit SdlBackend(SdlBackendConfig config);
    void translate(const SDL_Event& e, std::deque<InputEvent>& queue);
    void refreshSize();
    Vector2 windowToPixels(float x, float y) const;
    int fingerIndex(int64_t fingerId, bool assign);
    void setPaused(bool paused, std::deque<InputEvent>& queue);

    SdlBackendConfig config_;
    Application* app_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderContext> context_;
    std::unique_ptr<FrameRecorder> recorder_;
    bool presentPending_ = false;
    bool redrawNeeded_ = true;
    uint64_t drawnFrames_ = 0;
    bool vsyncActive_ = false;
    Vector2Int drawable_{720, 1280};
    Vector2Int windowSize_{450, 800};
    float dpi_ = 160.f;
    uint64_t lastFrameStart_ = 0;
    uint64_t frameStart_ = 0;
    double lastSleep_ = 0.0;
    bool paused_ = false;
    static constexpr int kPausedWaitMs = 250;
    static constexpr int kPausedPollMs = 50;
    std::unordered_map<int64_t, int> fingers_;
    std::string pendingScreenshot_;
};

}  // namespace engine
