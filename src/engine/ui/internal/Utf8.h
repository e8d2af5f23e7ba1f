#pragma once
// Minimal UTF-8 walking for text entry. Malformed bytes count as one character each.
// Engine-internal.

#include <string>
#include <string_view>

namespace engine::utf8 {

/// Length in bytes of the sequence starting with `lead`.
inline size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

/// Decodes the character at `i` and advances `i` past it.
inline char32_t Next(std::string_view s, size_t& i) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    size_t n = SequenceLength(lead);
    if (i + n > s.size()) n = 1;
    char32_t c = n == 1 ? lead : (lead & (0x7F >> n));
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return c;
}

inline size_t Count(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) Next(s, i);
    return n;
}

/// The first `count` characters.
inline std::string Prefix(std::string_view s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < s.size(); ++n) Next(s, i);
    return std::string(s.substr(0, i));
}

/// Removes the last character.
inline void PopBack(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

}  // namespace engine::utf8
