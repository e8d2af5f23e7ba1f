/*
 * Measures text images and draws them onto one sheet, reading each texture as packed rows of four
 * bytes per pixel with coverage in the fourth, so pixel (x, y) starts at byte (y * width + x) * 4.
 * The measuring helpers leave the image untouched and share no state. An image without a texture
 * has no ink and no coverage, and takes up an empty strip on the sheet.
 */
#pragma once
// Reading text images in font tests: ink extents, coverage sums, and a contact sheet saved as PNG.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"

namespace fonttest {

struct Ink {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive pixels
    // The starting values put right below left, so an untouched Ink counts as empty. The first
    // pixel sets both to the same x, so ink one pixel wide still counts.
    bool any() const { return right >= left; }
};

/// Ink (alpha > 0) inside rows [rowBegin, rowEnd) of a text image.
inline Ink InkOf(const engine::TextImage& image, int rowBegin = 0, int rowEnd = INT_MAX) {
    Ink ink;
    if (!image.texture) return ink;
    const auto& px = image.texture->pixels();
    const int w = image.texture->width(), h = image.texture->height();
    // Rows are clamped to the image, so the default end of INT_MAX means its full height. The
    // extents stay in image rows, not relative to rowBegin.
    for (int y = std::max(rowBegin, 0); y < std::min(rowEnd, h); ++y)
        for (int x = 0; x < w; ++x)
            if (px[(static_cast<size_t>(y) * w + x) * 4 + 3] > 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

inline uint64_t CoverageSum(const engine::TextImage& image) {
    uint64_t sum = 0;
    if (!image.texture) return sum;
    const auto& px = image.texture->pixels();
    for (size_t i = 3; i < px.size(); i += 4) sum += px[i];
    return sum;
}

/// Every pixel white; coverage lives in alpha only.
inline bool AllWhite(const engine::TextImage& image) {
    const auto& px = image.texture->pixels();
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i] != 255 || px[i + 1] != 255 || px[i + 2] != 255) return false;
    return true;
}

/// Stacks the images white on dark grey, with a margin, and writes a PNG. False on failure.
inline bool SaveContactSheet(const std::vector<std::shared_ptr<const engine::TextImage>>& images,
                             const std::string& path, int margin = 12) {
    // One margin on top, then one below each image: heights 20 and 30 with margin 12 give 12 + 32
    // + 42 = 86.
    int width = 0, height = margin;
    for (const auto& im : images) {
        width = std::max(width, im->width + 2 * margin);
        height += im->height + margin;
    }
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return false;
    auto* dst = static_cast<uint8_t*>(sheet->pixels);
    for (int y = 0; y < sheet->h; ++y)
        for (int x = 0; x < sheet->w; ++x) {
            uint8_t* p = dst + static_cast<size_t>(y) * sheet->pitch + x * 4;
            p[0] = p[1] = p[2] = 40;
            p[3] = 255;
        }
    int y0 = margin;
    for (const auto& im : images) {
        if (im->texture) {
            const auto& src = im->texture->pixels();
            for (int y = 0; y < im->height; ++y)
                for (int x = 0; x < im->width; ++x) {
                    unsigned a = src[(static_cast<size_t>(y) * im->width + x) * 4 + 3];
                    uint8_t* p = dst + static_cast<size_t>(y0 + y) * sheet->pitch + (margin + x) * 4;
                    // Integer blend of white over the grey: alpha 128 gives (255 * 128 + 40 * 127)
                    // / 255 = 147, while 0 keeps 40 and 255 gives full white.
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<uint8_t>((255 * a + p[c] * (255 - a)) / 255);
                }
        }
        // Advances even without a texture, matching the height reserved above.
        y0 += im->height + margin;
    }
    bool ok = IMG_SavePNG(sheet, path.c_str()) == 0;
    SDL_FreeSurface(sheet);
    return ok;
}

}  // namespace fonttest
