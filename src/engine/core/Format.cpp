/*
 * Expands numbered placeholders in one left-to-right pass, so braces inside an inserted argument
 * are not expanded again.
 */
#include "engine/core/Format.h"

namespace engine::detail {

std::string formatIndexed(std::string_view p, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(p.size() + 16);
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        // Tested before placeholders, so "{{0}}" yields the literal text {0}.
        if (c == '{' && i + 1 < p.size() && p[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < p.size() && p[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            while (j < p.size() && p[j] >= '0' && p[j] <= '9') {
                index = index * 10 + static_cast<size_t>(p[j] - '0');
                digits = true;
                ++j;
            }
            // Otherwise only the "{" is copied and the scan resumes just after it: with one
            // argument, "{7}" comes out unchanged.
            if (digits && j < p.size() && p[j] == '}' && index < args.size()) {
                out += args[index];
                i = j;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace engine::detail
