/*
 * Converts bytes to Base64 text and back in 24-bit groups, three bytes against four sextets. Both
 * directions rest on one alphabet, from which the decoding table is built at compile time, so they
 * cannot drift apart. Decoding is a single pass that gives up at the first character breaking the
 * format and keeps no state between calls.
 */
#include "platform/Base64.h"

#include <array>
#include <cstdint>

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kInvalid = -1;
constexpr int8_t kPad = -2;
constexpr int8_t kSpace = -3;

// Sextets are 0 to 63, so the negative marks can share the int8_t entries with them.
constexpr std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = kInvalid;
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    t['='] = kPad;
    for (char c : {' ', '\t', '\r', '\n'}) t[static_cast<uint8_t>(c)] = kSpace;
    return t;
}
constexpr std::array<int8_t, 256> kTable = makeTable();
}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                     static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const size_t rest = bytes.size() - i;
    // The missing bytes count as zero bits: a lone "M" (0x4D) gives the sextets 19 and 16, hence
    // "TQ==".
    if (rest > 0) {
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int filled = 0;   // sextets in the current group
    int padding = 0;  // '=' seen; only more '=' or whitespace may follow
    for (char c : text) {
        const int8_t v = kTable[static_cast<uint8_t>(c)];
        if (v == kSpace) continue;
        if (v == kInvalid) return std::nullopt;
        if (v == kPad) {
            // Padding may only fill the third and fourth place of the last group.
            if (filled + padding < 2) return std::nullopt;
            if (++padding > 2) return std::nullopt;
            // Two sextets hold 12 bits, of which the low 4 are filler: "TQ==" gives 19 << 6 | 16 =
            // 1232, and 1232 >> 4 is 77, "M" again. Three hold 18 bits: two bytes and 2 filler
            // bits.
            if (filled + padding == 4) {
                if (filled == 2) {
                    out += static_cast<char>(group >> 4);
                } else {
                    out += static_cast<char>(group >> 10);
                    out += static_cast<char>((group >> 2) & 0xFF);
                }
                // padding is not cleared with the group, so any sextet or '=' after the padded end
                // is still refused.
                group = 0;
                filled = 0;
            }
            continue;
        }
        if (padding > 0) return std::nullopt;
        group = group << 6 | static_cast<uint32_t>(v);
        if (++filled == 4) {
            out += static_cast<char>(group >> 16);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            filled = 0;
        }
    }
    // A group left short, such as "TQ" or "TQ=", is refused here; empty text passes and gives an
    // empty string.
    if (filled != 0) return std::nullopt;
    return out;
}
