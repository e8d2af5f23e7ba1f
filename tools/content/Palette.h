#pragma once
// The shared colours of the game's art. The UI screens match these (the values are listed in
// the content notes); the block ramp also feeds the block colour tables.

#include <array>

#include "Rgba.h"

namespace content::palette {

/// Block faces by hit-point ratio, picture 0 (weakest) to 7 (strongest).
inline const std::array<const char*, 8> kBlockRamp = {"#2EC4C9", "#3CCB7F", "#9BD33C", "#F6C933",
                                                      "#FFA534", "#FF7537", "#FF4A5C", "#F2287E"};

inline Rgba Block(int index) {
    return Rgba::Hex(kBlockRamp[static_cast<size_t>(index)]);
}

// Backgrounds.
inline const Rgba kNavyDeep = Rgba::Hex("#0E1226");   // behind everything (camera clear)
inline const Rgba kNavyField = Rgba::Hex("#181E3A");  // the playfield
inline const Rgba kPanel = Rgba::Hex("#232B55");      // panels and popups
inline const Rgba kPanelRim = Rgba::Hex("#3B4685");
inline const Rgba kInk = Rgba::Hex("#12162E");  // outlines and shadows

// Buttons and accents.
inline const Rgba kGreen = Rgba::Hex("#3DCB6E");
inline const Rgba kBlue = Rgba::Hex("#3B8FF0");
inline const Rgba kRed = Rgba::Hex("#F0485A");
inline const Rgba kGray = Rgba::Hex("#7D86A3");
inline const Rgba kGold = Rgba::Hex("#FFC53D");
inline const Rgba kGoldDeep = Rgba::Hex("#E08A12");
inline const Rgba kRuby = Rgba::Hex("#E8234A");
inline const Rgba kSteel = Rgba::Hex("#9AA4B8");
inline const Rgba kWhite = Rgba::Hex("#FFFFFF");

}  // namespace content::palette
