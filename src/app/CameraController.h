#pragma once
// On the view camera: fits the 720 x 1280 (9:16) design to any screen. The camera's viewport is
// letterboxed to 9:16, full height on a wider screen (bars left and right, a landscape window)
// and full width on a taller one (bars above and below, a 20:9 phone); a background camera
// "ExceptionCamera" behind it paints the bars black. The orthographic size keeps the design's
// 1280 units of height, or more when a viewport is narrower than 9:16, so the 720 units of width
// always fit. Listeners hear of every new screen size.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class CameraController : public engine::Behaviour {
  public:
    static constexpr float WIDTH_TARGET = 720.f;
    static constexpr float HEIGHT_TARGET = 1280.f;
    static constexpr const char* kBackgroundName = "ExceptionCamera";

    /// The view camera (the one this controller sits on).
    static inline engine::Weak<engine::Camera> m_cam;
    /// The camera's first child: its post-processing object (none in this game's scenes).
    static inline engine::Weak<engine::GameObject> m_processFX;
    /// Raised with the screen's width and height in pixels whenever they change.
    static inline engine::Event<int, int> OnRefreshResolution;

    int m_currentScreenWidth = 0;
    int m_currentScreenHeight = 0;

    /// The viewport (normalised, bottom-left origin) that letterboxes 9:16 on a `width` x
    /// `height` screen, centred.
    static engine::Rect LetterboxRect(int width, int height);
    /// The orthographic size that shows the whole design width in a viewport of `aspect`
    /// (width over height), given the size that shows the design height.
    static float FitSize(float designSize, float aspect);

    /// Adds `listener` under `owner` unless that owner already listens.
    static void InitializeCallback(const void* owner, std::function<void(int, int)> listener);
    static void RemoveCallback(const void* owner);
    /// Letterboxes the camera for the current screen when its size changed, and tells listeners.
    void SetResolution();
    /// The post-processing object on or off (this renderer has no HDR to switch).
    void SetGraphicOption(bool on);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    float m_designSize = 0.f;
    static std::vector<const void*>& owners();
};
