#pragma once
// What the frame loop needs from a platform: a clock, events, and somewhere to draw.
// The headless backend advances a fixed 1/60 s per frame; the SDL backend uses a window.

#include <deque>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class Application;

class Backend {
  public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual bool isHeadless() const = 0;
    /// Called once when the application takes the backend.
    virtual void Attach(Application& /*app*/) {}
    /// Real seconds since the previous frame began (the headless backend: exactly 1/60).
    virtual double BeginFrame() = 0;
    /// Appends platform events (window, touch, mouse, keys) to the queue.
    virtual void PollEvents(std::deque<InputEvent>& /*queue*/) {}
    /// Draws the frame (nothing headless).
    virtual void Render(Application& /*app*/) {}
    /// Presents and keeps the frame rate.
    virtual void EndFrame() {}
    /// While the application is paused (minimised, hidden, in the background): blocks until
    /// the platform has something to say or a short while has passed, instead of a frame.
    virtual void WaitWhilePaused() {}
    /// Drawable size in pixels.
    virtual Vector2Int screenSize() const { return {720, 1280}; }
    virtual float dpi() const { return 160.f; }
};

/// Screen size in pixels, as the backend reports it.
class Screen {
  public:
    static int width();
    static int height();
    static float dpi();
};

}  // namespace engine
