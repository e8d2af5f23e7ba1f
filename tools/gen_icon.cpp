// Draws the game's application icon: a field of blocks on the game's navy with a ball flying
// up to them, at 256 x 256 (the desktop scales it down).
//   gen_icon OUT.png

#include <cstdio>

#include "Canvas.h"
#include "Palette.h"
#include "Sdf.h"

using content::Canvas;
using content::Rgba;
using content::Vec2;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_icon OUT.png\n");
        return 2;
    }
    constexpr int kSize = 256;
    constexpr float kCell = 52.f;
    Canvas icon(kSize, kSize);
    icon.Fill(
        [](Vec2 p) {
            return content::sdf::RoundBox(p, {128.f, 128.f}, {120.f, 120.f}, 44.f);
        },
        content::palette::kNavyField);
    // Three rows of blocks, the lowest one short, in the blocks' colours.
    const int rows[3][4] = {{1, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            if (!rows[r][c]) continue;
            Vec2 centre{47.f + c * (kCell + 2.f), 52.f + r * (kCell + 2.f)};
            Rgba colour = content::palette::Block((r * 3 + c * 2) % 8);
            icon.Fill(
                [centre](Vec2 p) {
                    return content::sdf::RoundBox(p, centre, {23.f, 23.f}, 7.f);
                },
                colour);
        }
    // The ball on its way up, with a short trail.
    for (int i = 3; i >= 1; --i) {
        Rgba trail = content::palette::kWhite;
        trail.a = 0.12f * static_cast<float>(4 - i);
        Vec2 c{150.f + 11.f * i, 206.f + 14.f * i};
        icon.Fill([c](Vec2 p) { return content::sdf::Circle(p, c, 13.f); }, trail);
    }
    icon.Fill([](Vec2 p) { return content::sdf::Circle(p, {150.f, 206.f}, 16.f); }, content::palette::kWhite);
    return icon.SavePng(argv[1]) ? 0 : 1;
}
