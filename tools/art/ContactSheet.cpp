/*
 * Collects pictures into rows, then measures and paints the whole sheet in Save. rows_ starts with
 * one row and is never emptied, so rows_.back() is valid in every method. A row left without
 * pictures is skipped both when measuring and when painting.
 */
#include "ContactSheet.h"

#include <algorithm>

#include "Palette.h"

namespace content {

namespace {
constexpr int kGap = 10;
constexpr int kMaxWidth = 1400;  // rows wrap here
}  // namespace

void ContactSheet::Section() {
    // An empty current row is reused, so two calls in a row give one divider.
    if (!rows_.back().items.empty()) rows_.push_back(Row{});
    rows_.back().divider = true;
}

void ContactSheet::Add(const Canvas& picture, float scale) {
    int w = kGap;
    for (const auto& it : rows_.back().items) w += static_cast<int>(it.picture.width() * it.scale) + kGap;
    // A picture too wide for the limit still gets a row to itself. The wrapped row has no divider
    // of its own.
    if (w + picture.width() * scale > kMaxWidth && !rows_.back().items.empty()) rows_.push_back(Row{});
    rows_.back().items.push_back({picture, scale});
}

void ContactSheet::NewRow() {
    if (!rows_.back().items.empty()) rows_.push_back(Row{});
}

bool ContactSheet::Save(const std::string& path) {
    int width = 0, height = kGap;
    for (const auto& r : rows_) {
        int w = kGap, h = 0;
        for (const auto& it : r.items) {
            w += static_cast<int>(it.picture.width() * it.scale) + kGap;
            h = std::max(h, static_cast<int>(it.picture.height() * it.scale));
        }
        width = std::max(width, w);
        // These sizes must match the steps of the painting loop below, or pictures would run off
        // the sheet.
        if (!r.items.empty()) height += h + kGap + (r.divider ? kGap : 0);
    }
    Canvas sheet(std::max(width, 64), std::max(height, 64));
    // A constant negative distance counts as inside everywhere, so this fills the background.
    sheet.Fill([](Vec2) { return -1.f; }, palette::kNavyField);
    int y = kGap;
    for (const auto& r : rows_) {
        if (r.items.empty()) continue;
        if (r.divider) {
            float line = y + kGap * 0.5f - 1.f;
            sheet.Fill([&](Vec2 p) { return std::abs(p.y - line) - 0.5f; }, palette::kPanelRim);
            y += kGap;
        }
        int x = kGap, h = 0;
        for (const auto& it : r.items) {
            sheet.Draw(it.picture, static_cast<float>(x), static_cast<float>(y), it.scale);
            x += static_cast<int>(it.picture.width() * it.scale) + kGap;
            h = std::max(h, static_cast<int>(it.picture.height() * it.scale));
        }
        y += h + kGap;
    }
    return sheet.SavePng(path);
}

}  // namespace content
