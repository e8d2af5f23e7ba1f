#pragma once
// The colour markup texts may carry: <color=#RRGGBB[AA]> or <color=name> ... </color>, and the
// style tags <b> <i> <size=n> (removed; the whole text keeps one style). Unknown or malformed
// tags stay as written. Engine-internal.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::richtext {

struct Run {
    std::string text;
    bool colored = false;
    Color color;
};

struct Line {
    std::vector<Run> runs;
};

struct Parsed {
    std::vector<Line> lines;
    std::string plain;  // the text without tags, lines joined by '\n'
    bool anyColor = false;
};

Parsed Parse(std::string_view text);

}  // namespace engine::richtext
