/*
 * Turns marked-up text into lines of coloured runs plus a plain copy, in one pass. Parse keeps a
 * stack of open colours; each kept character joins the current run, and a new run starts when the
 * colour on top differs. The stack outlives line breaks, so a colour left open carries on to the
 * next line.
 */
#include "engine/ui/internal/RichText.h"

#include <cstring>

namespace engine::richtext {

namespace {
struct NamedColor {
    const char* name;
    Color color;
};
constexpr NamedColor kNamed[] = {
    {"white", Color::white()},      {"black", Color::black()},         {"red", Color::red()},
    {"green", Color::green()},      {"blue", Color::blue()},           {"yellow", Color::yellow()},
    {"grey", Color::gray()},        {"gray", Color::gray()},           {"orange", {1.f, 0.65f, 0.f, 1.f}},
    {"cyan", {0.f, 1.f, 1.f, 1.f}}, {"magenta", {1.f, 0.f, 1.f, 1.f}},
};

// Strips one quote from each end, then takes either # with 6 or 8 more characters or an exact
// lower-case name. "#FF8000" has 7 characters and goes on to TryParseHtml; "#F80" has 4 and fails,
// which leaves its tag in the text.
bool parseColor(std::string_view v, Color& out) {
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v.remove_prefix(1);
    if (!v.empty() && (v.back() == '"' || v.back() == '\'')) v.remove_suffix(1);
    if (!v.empty() && v.front() == '#') {
        std::string s(v);
        return (s.size() == 7 || s.size() == 9) && Color::TryParseHtml(s.c_str(), out);
    }
    for (const NamedColor& n : kNamed)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}
}  // namespace

Parsed Parse(std::string_view text) {
    Parsed p;
    // Empty text therefore yields one line without runs, and lines.back() is valid from the start.
    p.lines.emplace_back();
    std::vector<Color> stack;
    auto current = [&]() -> Run& {
        auto& runs = p.lines.back().runs;
        bool colored = !stack.empty();
        Color c = colored ? stack.back() : Color::white();
        // The flag is compared as well as the colour because uncoloured runs also hold white;
        // explicit white must still start its own run.
        if (runs.empty() || runs.back().colored != colored || !(runs.back().color == c))
            runs.push_back({"", colored, c});
        return runs.back();
    };
    size_t i = 0;
    while (i < text.size()) {
        char ch = text[i];
        if (ch == '\n') {
            p.lines.emplace_back();
            p.plain += '\n';
            ++i;
            continue;
        }
        if (ch == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                Color c;
                if (tag.rfind("color=", 0) == 0 && parseColor(tag.substr(6), c)) {
                    stack.push_back(c);
                    p.anyColor = true;
                } else if (tag == "/color") {
                    // A closing tag with no colour open is still dropped from the text.
                    if (!stack.empty()) stack.pop_back();
                } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
                           tag.rfind("size=", 0) == 0) {
                    // style tags: dropped
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unhandled tag lands here too: only its opening bracket is copied and scanning resumes
        // at the next character, so a known tag further inside is still found.
        current().text += ch;
        p.plain += ch;
        ++i;
    }
    return p;
}

}  // namespace engine::richtext
