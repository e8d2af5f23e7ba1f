#pragma once
// A straight (not premultiplied) colour with float channels in 0..1, as the generators mix it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace content {

struct Rgba {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

    /// "#RRGGBB" or "#RRGGBBAA"; black for anything else (the palette is written by hand).
    static Rgba Hex(const char* text) {
        auto digit = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return 0;
        };
        int v[4] = {0, 0, 0, 255};
        if (text && *text == '#') ++text;
        size_t n = text ? std::char_traits<char>::length(text) : 0;
        for (size_t i = 0; i + 1 < n && i < 8; i += 2) v[i / 2] = digit(text[i]) * 16 + digit(text[i + 1]);
        return {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    }
    /// "#RRGGBBAA", as the game's colour tables store colours.
    std::string ToHex() const {
        auto q = [](float c) { return static_cast<unsigned>(std::lround(std::clamp(c, 0.f, 1.f) * 255.f)); };
        char buf[10];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", q(r), q(g), q(b), q(a));
        return buf;
    }
    Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Towards white by t (0..1), keeping alpha.
    Rgba Lighter(float t) const { return Mix(*this, {1.f, 1.f, 1.f, a}, t); }
    /// Towards black by t (0..1), keeping alpha.
    Rgba Darker(float t) const { return {r * (1.f - t), g * (1.f - t), b * (1.f - t), a}; }

    /// Hue in degrees, saturation and value in 0..1.
    static Rgba Hsv(float h, float s, float v, float alpha = 1.f) {
        h = std::fmod(std::fmod(h, 360.f) + 360.f, 360.f) / 60.f;
        float c = v * s, x = c * (1.f - std::abs(std::fmod(h, 2.f) - 1.f)), m = v - c;
        float r = 0, g = 0, b = 0;
        if (h < 1)
            r = c, g = x;
        else if (h < 2)
            r = x, g = c;
        else if (h < 3)
            g = c, b = x;
        else if (h < 4)
            g = x, b = c;
        else if (h < 5)
            r = x, b = c;
        else
            r = c, b = x;
        return {r + m, g + m, b + m, alpha};
    }
    void ToHsv(float& h, float& s, float& v) const {
        float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
        v = mx;
        s = mx > 0.f ? d / mx : 0.f;
        if (d <= 0.f)
            h = 0.f;
        else if (mx == r)
            h = 60.f * std::fmod((g - b) / d + 6.f, 6.f);
        else if (mx == g)
            h = 60.f * ((b - r) / d + 2.f);
        else
            h = 60.f * ((r - g) / d + 4.f);
    }
    /// A deeper shade for rims and shadows: darker, a little more saturated and turned
    /// slightly towards red, so warm colours do not go muddy.
    Rgba Deeper(float darken) const {
        float h, s, v;
        ToHsv(h, s, v);
        return Hsv(h - 10.f * darken, std::min(1.f, s * (1.f + 0.3f * darken)), v * (1.f - darken), a);
    }

    static Rgba Mix(const Rgba& x, const Rgba& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

}  // namespace content
