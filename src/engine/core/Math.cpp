/*
 * Converts colours between the float components of Color and their 8-bit forms, hex text and a
 * packed integer.
 */
#include "engine/core/Math.h"

#include <cctype>
#include <cstring>

namespace engine {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

bool Color::TryParseHtml(const char* text, Color& out) {
    if (!text) return false;
    if (*text == '#') ++text;
    size_t n = std::strlen(text);
    if (n != 6 && n != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes 255, 128, 0,
    // 255.
    int c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = hexDigit(text[i * 2]), lo = hexDigit(text[i * 2 + 1]);
        if (hi < 0 || lo < 0) return false;
        c[i] = hi * 16 + lo;
    }
    // Reached only when every digit was valid; on bad input `out` keeps its old value.
    out = FromRGBA8(c[0], c[1], c[2], c[3]);
    return true;
}

uint32_t Color::ToRGBA8() const {
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto q = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.f + 0.5f); };
    return (q(r) << 24) | (q(g) << 16) | (q(b) << 8) | q(a);
}

}  // namespace engine
