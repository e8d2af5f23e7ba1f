#pragma once
// The UI kit of the screens, in the blocks' flat-modern style: panels, pill buttons, gauges,
// toggles, white tool icons, reward icons (ruby, boxes), item icons and rank medals. Every
// picture is drawn at twice its on-screen size (200 pixels per unit).

#include <array>
#include <string>
#include <vector>

#include "Canvas.h"
#include "DigitArt.h"

namespace content {

class UiArt {
  public:
    static constexpr float kPpu = 200.f;

    // UICommon
    static Canvas Jewel();
    /// Reward box `level` 1..3 (low, medium, high), open or closed.
    static Canvas Box(int level, bool open);
    static Canvas Panel();
    static constexpr std::array<float, 4> kPanelBorder = {34, 34, 34, 34};
    static Canvas Button(const Rgba& colour);
    static constexpr std::array<float, 4> kButtonBorder = {46, 50, 46, 42};
    static Canvas Star(bool on);
    static Canvas IconClose();
    static Canvas IconPause();
    static Canvas IconSettings();
    static Canvas IconLock();
    /// The white tool icons of the screens' buttons, by atlas name ("Icon_Gift", "Icon_Sound",
    /// ...), drawn like the close, pause and settings icons.
    struct NamedIcon {
        const char* name;
        Canvas (*draw)();
    };
    static const std::vector<NamedIcon>& ToolIcons();
    static Canvas GaugeBack();
    static Canvas GaugeFill();
    static constexpr std::array<float, 4> kGaugeBorder = {18, 18, 18, 18};
    static Canvas Toggle(bool on);
    static Canvas SliderHandle();
    static Canvas Circle();
    static Canvas White();

    // UIGame
    static Canvas IconAddBall();
    static Canvas IconLaser();
    static Canvas IconMissile();
    static Canvas IconRewind();
    static Canvas IconDown();
    static Canvas IconSpeed();
    static Canvas WarningBar();
    static constexpr std::array<float, 4> kWarningBorder = {20, 0, 20, 0};

    // UIRank
    /// Medal of place 1..3 (gold, silver, bronze) with its number.
    static Canvas Medal(int place, const DigitArt& digits);
    static Canvas RankFrame();
    static constexpr std::array<float, 4> kRankFrameBorder = {34, 34, 34, 34};
};

}  // namespace content
