#pragma once
// The menus' own pictures: the stage list's slot tile (white, tinted by the game), its lock and
// check badges, the store's ball card and its in-use rim, and the city of the background canvas
// (a sky and two skyline panels, drawn white so the game can tint them by the time of day).

#include <array>

#include "Canvas.h"

namespace content {

class MenuArt {
  public:
    /// Pixels per unit of the menu atlas (twice the on-screen size, as the UI kit).
    static constexpr float kPpu = 200.f;
    static Canvas Slot();
    static constexpr std::array<float, 4> kSlotBorder = {44, 44, 44, 44};
    static Canvas SlotLock();
    static Canvas SlotCheck();
    static Canvas BallCard();
    static Canvas BallCardSelected();
    static constexpr std::array<float, 4> kCardBorder = {48, 48, 48, 48};

    /// City pictures are drawn at half their canvas size (the game stretches them).
    static constexpr float kCityPpu = 50.f;
    static Canvas CitySky();
    /// The far skyline: taller, plainer towers.
    static Canvas CityBack();
    /// The near skyline: lower blocks with lit windows and rooftop details.
    static Canvas CityFront();
};

}  // namespace content
