#pragma once
// The city background drawn with UI images: a sky that takes the period's background colour, and
// two layers of buildings (back, at half alpha, and front), each a panel and its clone, 1372 units
// wide, drifting left. A layer's moving panel hands over to its parked partner once it has
// travelled far enough (VALUE_MOVEABLE of a panel), and parks itself to the right of the partner
// once it has left the screen, so the skyline never ends.
//
// Panels are anchored at the canvas's bottom-left corner with their pivot on their own bottom-left:
// x is the panel's left edge in canvas units.

#include <array>

#include "engine/core/Weak.h"
#include "ui/BackgroundTimeOfDay.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class MainBackground_UI : public BackgroundTimeOfDay {
  public:
    /// Width of one building panel, canvas units.
    static constexpr float kPanelWidth = 1372.f;

    engine::Weak<engine::Image> m_backgroundImage;
    engine::Weak<engine::RectTransform> m_backBuildingRect, m_backBuildingCloneRect;
    engine::Weak<engine::RectTransform> m_frontBuildingRect, m_frontBuildingCloneRect;
    engine::Weak<engine::Image> m_backBuildingImage, m_backBuildingCloneImage;
    engine::Weak<engine::Image> m_frontBuildingImage, m_frontBuildingCloneImage;

    float PIVOT_START_FRONT = -75.f;
    float PIVOT_START_BACK = -75.f;
    /// How far a moving panel travels before its partner starts after it: the partner starts once
    /// the panel's left edge is (1 - VALUE_MOVEABLE) panels left of the view's middle. 1 on the
    /// platform with game services (DeviceTools::IsGameServicesPlatform, asked at the start).
    float VALUE_MOVEABLE = 0.5f;
    float m_buildingRangeValue = kPanelWidth;

    /// Whether a panel of the layer is moving (front pair, back pair; panel, clone).
    bool isMoving(bool front, bool clone) const;
    /// A panel's left edge, canvas units.
    float panelX(bool front, bool clone) const;

  protected:
    void Start() override;
    void Update() override;
    void ApplyColors(int period) override;

  private:
    struct Layer {
        std::array<engine::RectTransform*, 2> rects{};
        std::array<bool, 2> moving{};
    };
    void step(Layer& layer, float speed, float dt);
    Layer layer(bool front) const;
    std::array<bool, 2> m_frontMoving{true, false};
    std::array<bool, 2> m_backMoving{true, false};
    float m_canvasFactor = 1.f;
    bool m_started = false;
};
