#include "ColorTables.h"

#include "Palette.h"

namespace content {

namespace {
// The shared heat ramp: white, through ice and mint, to yellow, orange, red and magenta.
const char* const kHeat[10] = {"#FFFFFF", "#C9F4FF", "#8FE6FF", "#7CF5C2", "#C9F77A",
                               "#FFE866", "#FFBE55", "#FF8A55", "#FF5E78", "#FF5AD2"};
// Each ball's own light tint at low power, so the designs differ before they heat up.
const char* const kSignature[13] = {"#FFFFFF", "#F4FFD6", "#DDF3FF", "#FFF6C9", "#D6F4FF",
                                    "#FFE8C7", "#E6DEFF", "#FFDCE8", "#FFFFFF", "#FFF3B8",
                                    "#FFEEB0", "#FFE0EE", "#E8E4FF"};
}  // namespace

std::array<Rgba, 10> ColorTables::Ball(int id) {
    std::array<Rgba, 10> out;
    Rgba own = Rgba::Hex(kSignature[(id >= 0 && id < 13) ? id : 0]);
    const float keep[10] = {1.f, 0.55f, 0.25f, 0.1f, 0, 0, 0, 0, 0, 0};
    for (int p = 0; p < 10; ++p) out[p] = Rgba::Mix(Rgba::Hex(kHeat[p]), own, keep[p]);
    return out;
}

ColorTables::BlockColours ColorTables::Block(int index) {
    Rgba base = palette::Block(index);
    return {base.Lighter(0.35f), base, base.Lighter(0.6f)};
}

}  // namespace content
