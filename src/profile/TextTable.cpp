/*
 * Cuts table text into pieces without copying; the returned views point into the caller's text,
 * which must outlive them.
 */
#include "profile/TextTable.h"

std::vector<std::string_view> TextTable::Split(std::string_view text, std::string_view sep, bool dropEmpty) {
    std::vector<std::string_view> out;
    // An empty separator would match without ever advancing `start`, and the loop below would not
    // end.
    if (sep.empty()) {
        if (!text.empty() || !dropEmpty) out.push_back(text);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        std::string_view piece =
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!piece.empty() || !dropEmpty) out.push_back(piece);
        if (at == std::string_view::npos) break;
        start = at + sep.size();
    }
    return out;
}

std::vector<std::string_view> TextTable::Lines(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::string_view line : Split(text, "\n", true)) {
        // A blank "\r\n" line arrives as "\r" and is empty only after this, hence the second
        // check.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) out.push_back(line);
    }
    return out;
}
