/*
 * Packs the added pictures onto one canvas in horizontal shelves, then saves the image and a JSON
 * list of the sprites' places. Write first chooses a width, then gives every entry its x and y,
 * and only then knows the height and can draw.
 */
#include "AtlasBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Catalog.h"

namespace content {

namespace {
constexpr int kPadding = 2;  // transparent pixels between sprites, so filtering never bleeds
}

void AtlasBuilder::Add(const std::string& name, Canvas picture, std::array<float, 4> border, Vec2 pivot) {
    entries_.push_back({name, std::move(picture), border, pivot});
}

bool AtlasBuilder::Write(const std::string& folder) {
    // Shelf packing, tallest first (ties keep the order of addition, so the layout is stable).
    std::vector<size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return entries_[a].picture.height() > entries_[b].picture.height();
    });
    long area = 0;
    int widest = 0;
    for (const auto& e : entries_) {
        area += static_cast<long>(e.picture.width() + kPadding) * (e.picture.height() + kPadding);
        widest = std::max(widest, e.picture.width() + 2 * kPadding);
    }
    // The width doubles until the widest sprite fits and a square would hold the padded area plus
    // 30 percent. An area of 10000 needs 13000, so 64 (4096) grows to 128 (16384).
    int width = 64;
    while (width < widest || static_cast<long>(width) * width < area * 13 / 10) width *= 2;
    int x = kPadding, y = kPadding, shelf = 0;
    for (size_t i : order) {
        Entry& e = entries_[i];
        if (x + e.picture.width() + kPadding > width) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        e.x = x;
        e.y = y;
        x += e.picture.width() + kPadding;
        shelf = std::max(shelf, e.picture.height());
    }
    // The height is not rounded up. With no entries the result is 64 x 4.
    int height = y + shelf + kPadding;
    image_ = Canvas(width, height);
    nlohmann::json sprites = nlohmann::json::array();
    for (const auto& e : entries_) {
        image_.Draw(e.picture, static_cast<float>(e.x), static_cast<float>(e.y));
        nlohmann::json s = {{"name", e.name},
                            {"rect", {e.x, e.y, e.picture.width(), e.picture.height()}},
                            {"pivot", {e.pivot.x, e.pivot.y}}};
        if (e.border != std::array<float, 4>{0, 0, 0, 0}) s["border"] = e.border;
        sprites.push_back(std::move(s));
    }
    nlohmann::json doc = {
        {"image", name_ + ".png"}, {"ppu", ppu_}, {"filter", "bilinear"}, {"sprites", sprites}};
    // If saving the image fails, the JSON is not written.
    return image_.SavePng(folder + "/" + name_ + ".png") &&
           Catalog::WriteJson(doc, folder + "/" + name_ + ".json");
}

}  // namespace content
